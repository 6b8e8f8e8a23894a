// Wave banks and the SPU transfer queue. A bank file is outside input: its
// chunk walk, table counts, program offsets and every transfer are bounded
// by the piece that holds them and by the bank's own SPU block.
#include "platform/sound/driver/tsd_wave.h"

#include <cstring>

#include "platform/kernel/iop.h"
#include "platform/sound/driver/tsd_core.h"
#include "platform/sound/driver/tsd_internal.h"
#include "platform/sound/driver/tsd_memory.h"
#include "platform/sound/driver/tsd_midi.h"
#include "platform/sound/libsd.h"
#include "platform/sound/spu2.h"

namespace {

// The pool is taken as a fixed 256 bytes of driver memory, so a larger TsdDmaRequest or more slots
// must stop the build here rather than overrun it.
constexpr s32 DMA_POOL_BYTES = 256;
static_assert(TSD_DMA_SLOTS * sizeof(TsdDmaRequest) <= DMA_POOL_BYTES);
constexpr s32 BANK_RECORD = 40;
constexpr u32 WAVE_ENTRY = sizeof(TsdWaveEntry);
constexpr u32 PROGRAM_HEAD = sizeof(TsdProgram);
constexpr u32 ZONE = sizeof(TsdKeyZone);

TsdWork &w = iop_TsdWork;

// Where the chunks of a first piece put the tables and the sample data.
struct Layout {
  // A table whose chunk is absent keeps a null pointer and zero bytes; the code that copies the
  // tables goes by the byte counts. sample_start counts from the start of the piece.
  const u8 *waves = nullptr;
  u32 wave_bytes = 0;
  const u8 *programs = nullptr;
  u32 program_bytes = 0;
  u32 sample_start = 0;
};

// Each chunk starts with a u16 type and a u16 size that includes the 16-byte head. A waves chunk
// of 48 bytes at 64 gives wave_bytes 32, one entry, and moves on to 112; an end chunk of 16 bytes
// there puts sample_start at 128. Unknown types are skipped, and of two chunks of one type the
// later counts.
bool walk_chunks(const u8 *p, u32 length, Layout &out) {
  for (u32 at = TSD_SWDM_CHUNKS;;) {
    // The order matters: the subtraction is unsigned and would wrap if `at` were beyond the piece.
    if (at > length || length - at < TSD_CHUNK_HEAD) {
      iop_printf("Tsd wave data: the chunk list runs past the 0x%x bytes of its piece (no end chunk)\n", length);
      return false;
    }
    const u16 type = tsd_read_u16(p + at), bytes = tsd_read_u16(p + at + 2);
    // A size below the head would make the table length wrap, and a size of 0 would keep the walk
    // at the same chunk forever.
    if (bytes < TSD_CHUNK_HEAD || bytes > length - at) {
      iop_printf("Tsd wave data: a chunk of 0x%x bytes at 0x%x does not fit its piece of 0x%x bytes\n", bytes, at,
                 length);
      return false;
    }
    if (type == TSD_CHUNK_END) {
      out.sample_start = at + bytes;
      return true;
    }
    if (type == TSD_CHUNK_WAVES) {
      out.waves = p + at + TSD_CHUNK_HEAD;
      out.wave_bytes = bytes - TSD_CHUNK_HEAD;
    } else if (type == TSD_CHUNK_PROGRAMS) {
      out.programs = p + at + TSD_CHUNK_HEAD;
      out.program_bytes = bytes - TSD_CHUNK_HEAD;
    }
    at += bytes;
  }
}

// A count the header gives, kept to the whole entries its chunk holds.
u8 whole_entries(const char *what, u32 count, u32 bytes, u32 entry) {
  // Both callers pass a u8 count, so the product cannot overflow. Ten waves of 32 bytes in a chunk
  // of 200 give 6; the reduced value is below the count and so still fits a u8.
  if (count * entry <= bytes) return (u8)count;
  iop_printf("Tsd wave data: %u %s in the header, %u in their chunk\n", count, what, bytes / entry);
  return (u8)(bytes / entry);
}

void call_back(s32 reason) {
  if (w.wave_callback) w.wave_callback(reason, w.wave_user);
}

// Queues a piece of an upload; a request that cannot be queued tells the
// uploader, which would otherwise wait for its completion.
void queue_piece(u32 spu, const u8 *data, u32 size) {
  // The callback and its user pointer go into the request by value, so changing them later affects
  // only pieces queued afterwards. The data are not copied: the piece must stay in place until its
  // completion.
  if (!iop_TsdSpuDmaWrite(spu, (void *)data, size, w.wave_callback, w.wave_user)) call_back(TSD_WAVE_FAILED);
}

// Outside a completion handler the queue is changed with interrupts off.
struct QueueBracket {
  // Decided once at construction, so the destructor enables interrupts exactly when the
  // constructor disabled them, even if the status bits change in between.
  bool on = !(w.status & (TSD_IN_TRANSFER_HANDLER | TSD_IN_IRQ_HANDLER));
  QueueBracket() {
    if (on) iop_CpuDisableIntr();
  }
  ~QueueBracket() {
    if (on) iop_CpuEnableIntr();
  }
};

TsdDmaRequest *pool() { return w.dma_pool; }

// The bank's writes that have not started are dropped: its block is about
// to be freed. Each tells its caller that no completion comes.
void drop_bank_requests(const TsdWaveBank &b) {
  // The head of the queue is already being transferred and is left alone; the walk starts at the
  // request behind it.
  if (!w.dma_current) return;
  // 64 bits keep the end from wrapping, whatever size the bank's header gave.
  const u64 start = b.spu_address, end = start + b.size;
  QueueBracket bracket;
  for (TsdDmaRequest **at = &w.dma_current->next; *at;) {
    TsdDmaRequest *r = *at;
    // Reads stay queued, and a write is judged by its start address alone. For a block of 0x1000
    // bytes at 0x5000, a write at 0x5FF0 is dropped and one at 0x6000 stays.
    if (r->kind != TSD_DMA_WRITE || r->spu_address < start || r->spu_address >= end) {
      at = &r->next;
      continue;
    }
    *at = r->next;
    // Saved first because clearing the slot wipes them; the callback then runs with the request
    // already unlinked and its slot free.
    const TsdCallback cb = r->callback;
    void *const user = r->user;
    *r = TsdDmaRequest{};
    if (cb) cb(TSD_WAVE_FAILED, user);
  }
}

}  // namespace

const TsdWaveEntry *tsd_bank_wave(const TsdWaveBank *bank, s32 wave) {
  if (!bank || wave < 0 || wave >= bank->waves) return nullptr;
  const TsdWaveEntry *e = &bank->wave_table[wave];
  // The table is a copy of file data, so the offset is checked at each lookup. An offset equal to
  // the size is already outside.
  if (e->offset >= bank->size) {
    tsd_note_oddity(TSD_ODD_WAVE_OFFSET, "Tsd bank %u: wave %d starts at 0x%x, beyond its 0x%x bytes", bank->bank,
                    wave, e->offset, bank->size);
    return nullptr;
  }
  return e;
}

const u8 *tsd_bank_program(const TsdWaveBank *bank, s32 program, u32 *zones) {
  *zones = 0;
  if (!bank || !bank->program_table || program < 0 || program >= bank->programs) return nullptr;
  // The table opens with one u16 offset per program, counted from the table's own start; 0 means
  // no such program. `programs` was cut to the whole offsets the chunk holds, so this read stays
  // inside.
  const u32 offset = tsd_read_u16(bank->program_table + 2 * program);
  if (!offset) return nullptr;
  const u32 bytes = bank->program_bytes;
  if (offset > bytes || bytes - offset < PROGRAM_HEAD) {
    tsd_note_oddity(TSD_ODD_PROGRAM_OUTSIDE, "Tsd bank %u: program %d at 0x%x lies beyond its table of 0x%x bytes",
                    bank->bank, program, offset, bytes);
    return nullptr;
  }
  const u8 *p = bank->program_table + offset;
  // In a table of 200 bytes, a program at offset 8 leaves 200 - 8 - 96 = 96 bytes, room for 6
  // zones; a count of 9 is then reported and returned as 6.
  const u32 count = p[offsetof(TsdProgram, zones)], room = (bytes - offset - PROGRAM_HEAD) / ZONE;
  if (count > room)
    tsd_note_oddity(TSD_ODD_ZONES_OUTSIDE, "Tsd bank %u: program %d has %u zones, %u inside its table", bank->bank,
                    program, count, room);
  *zones = count < room ? count : room;
  return p;
}

TsdProgram tsd_program_head(const u8 *program) {
  TsdProgram h;
  // Program offsets come from the file and may be odd, so the head is copied out instead of being
  // read through a struct pointer.
  memcpy(&h, program, sizeof h);
  return h;
}

TsdKeyZone tsd_program_zone(const u8 *program, u32 zone) {
  TsdKeyZone z;
  // No bound is checked here: `zone` must be below the count that tsd_bank_program gave for this
  // program.
  memcpy(&z, program + PROGRAM_HEAD + ZONE * zone, sizeof z);
  return z;
}

extern "C" {

s32 iop_TsdAddWaveData(const void *piece, u32 length, s32 mode) {
  // Any earlier upload ends here, before the new piece is checked. After a failure
  // iop_TsdNextWaveData therefore refuses further pieces instead of adding them to the previous
  // bank.
  w.wave_next_spu = 0;
  w.wave_upload_end = 0;
  const u8 *p = (const u8 *)piece;
  if (!p || length < 4 || tsd_read_u32(p) != TSD_SWDM_MAGIC) {
    iop_TsdErrorProc(TSD_ERR_MAGIC, p && length >= 4 ? tsd_read_u32(p) : 0);
    call_back(TSD_WAVE_FAILED);
    return TSD_ERR_MAGIC;
  }
  if (length < TSD_SWDM_CHUNKS) {
    iop_printf("Tsd wave data: a first piece of 0x%x bytes is shorter than its header\n", length);
    iop_TsdErrorProc(TSD_ERR_MAGIC, length);
    call_back(TSD_WAVE_FAILED);
    return TSD_ERR_MAGIC;
  }
  const u16 number = tsd_read_u16(p + TSD_SWDM_BANK);
  if (iop_TsdGetWSPtrBank(number)) {
    // A bank already loaded is left as it is. The caller gets its number, yet the callback reports
    // a failure because no transfer will follow.
    iop_TsdWarringProc(TSD_ERR_BANK_LOADED, number);
    call_back(TSD_WAVE_FAILED);
    return number;
  }
  Layout lay;
  if (!walk_chunks(p, length, lay)) {
    iop_TsdErrorProc(TSD_ERR_MAGIC, number);
    call_back(TSD_WAVE_FAILED);
    return TSD_ERR_MAGIC;
  }
  const u32 spu = iop_TsdSpuWaveMalloc(p, mode);
  if (!spu) {
    iop_TsdErrorProc(TSD_ERR_NO_SPU_MEMORY, number);
    call_back(TSD_WAVE_FAILED);
    return TSD_ERR_NO_SPU_MEMORY;
  }
  // The record is taken before anything is queued: a failure queues nothing.
  TsdWaveBank *b = (TsdWaveBank *)iop_TsdNewPtr2((s32)(BANK_RECORD + lay.wave_bytes + lay.program_bytes));
  if (!b) {
    // The SPU block has no record to own it yet, so it must be given back here.
    iop_TsdSpuMFree(spu);
    iop_TsdErrorProc(TSD_ERR_NO_MEMORY, number);
    call_back(TSD_WAVE_FAILED);
    return TSD_ERR_NO_MEMORY;
  }
  u8 *tables = (u8 *)b + BANK_RECORD;
  b->magic = TSD_SWAV_MAGIC;
  b->bank = number;
  b->waves = whole_entries("waves", p[TSD_SWDM_WAVES], lay.wave_bytes, WAVE_ENTRY);
  b->programs = whole_entries("programs", p[TSD_SWDM_PROGRAMS], lay.program_bytes, 2);
  b->spu_address = spu;
  b->size = tsd_read_u32(p + TSD_SWDM_SIZE);
  b->wave_table = (const TsdWaveEntry *)tables;
  // A null table makes every program lookup of this bank return null.
  b->program_table = lay.program_bytes ? tables + lay.wave_bytes : nullptr;
  b->wave_bytes = lay.wave_bytes;
  b->program_bytes = lay.program_bytes;
  if (lay.wave_bytes) memcpy(tables, lay.waves, lay.wave_bytes);
  if (lay.program_bytes) memcpy(tables + lay.wave_bytes, lay.programs, lay.program_bytes);
  TsdWaveBank **at = &w.wave_banks;
  while (*at) at = &(*at)->next;
  *at = b;
  w.wave_last_bank = number;

  // The first piece's sample data, cut at the piece's end and the block's.
  const u32 header = tsd_read_u32(p + TSD_SWDM_HEADER);
  // The header field only sets how much to send; the data are read from the end of the chunk list.
  // With a piece of 0x1000, a header of 0x100, sample_start 0x120 and a block of 0x800, the size
  // goes from 0xF00 to 0xEE0 to 0x800. A header longer than the piece gives 0 instead of wrapping.
  const u32 asked = header <= length ? length - header : 0;
  u32 size = asked;
  if (size > length - lay.sample_start) size = length - lay.sample_start;
  if (size > b->size) size = b->size;
  if (header > length || size != asked)
    iop_printf("Tsd wave data: bank %u: the first piece's sample data cut to 0x%x bytes (header 0x%x, piece 0x%x)\n",
               number, size, header, length);
  // Set before the piece is queued, so a completion callback that sends the next piece finds the
  // position ready. A nonzero value marks an upload as open.
  w.wave_next_spu = spu + size;
  w.wave_upload_end = spu + b->size;
  queue_piece(spu, p + lay.sample_start, size);
  return number;
}

s32 iop_TsdNextWaveData(const void *piece, u32 length) {
  if (!w.wave_next_spu) {
    iop_TsdWarringProc(TSD_ERR_NO_UPLOAD, 0);
    call_back(TSD_WAVE_FAILED);
    return TSD_ERR_NO_UPLOAD;
  }
  u32 size = piece ? length : 0;
  // Once the block is full the room is 0, and a further piece is queued with size 0. A null piece
  // is treated the same way, whatever its length.
  const u32 room = w.wave_upload_end - w.wave_next_spu;
  if (size > room) {
    iop_printf("Tsd wave data: bank %d: a piece of 0x%x bytes cut to 0x%x at the end of its SPU memory\n",
               w.wave_last_bank, length, room);
    size = room;
  }
  const u32 spu = w.wave_next_spu;
  w.wave_next_spu += size;
  queue_piece(spu, (const u8 *)piece, size);
  return w.wave_last_bank;
}

u32 iop_TsdSpuWaveMalloc(const void *header, s32 mode) {
  const u8 *p = (const u8 *)header;
  const u32 preferred = tsd_read_u32(p + TSD_SWDM_ADDRESS), size = tsd_read_u32(p + TSD_SWDM_SIZE);
  // Mode 0 lets the header decide, and -1 ignores its address. Any other mode keeps to the address
  // even when it is 0. A segment starting exactly there is preferred over both the lower-bound and
  // the fixed-address allocation.
  if (mode == -1 || (mode == 0 && preferred == 0)) return iop_TsdSpuMalloc(size, TSD_SPU_WAVE);
  for (const TsdSegment &s : w.segment)
    if (s.start == preferred && s.size) return iop_TsdSpuMallocAdrsSegment(size, preferred, s.size, TSD_SPU_WAVE);
  if (p[TSD_SWDM_FLAGS] & 1) return iop_TsdSpuMallocAdrsDynamic(size, preferred, TSD_SPU_WAVE);
  return iop_TsdSpuMallocAdrs(size, preferred, TSD_SPU_WAVE);
}

void iop_TsdSetWaveTransCallback(TsdCallback callback, void *user) {
  w.wave_callback = callback;
  w.wave_user = user;
}

s32 iop_TsdDisposeWaveBank(s32 bank) {
  TsdWaveBank *b = iop_TsdGetWSPtrBank(bank);
  if (!b) {
    iop_TsdWarringProc(TSD_ERR_NO_WAVE_BANK, (u32)bank);
    return TSD_ERR_NO_WAVE_BANK;
  }
  return iop_TsdDisposeWaveData(b);
}

s32 iop_TsdDisposeWaveData(TsdWaveBank *record) {
  TsdWaveBank **at = &w.wave_banks;
  while (*at && *at != record) at = &(*at)->next;
  // The record is only compared with the list until it is found there, so an unknown pointer is
  // never read through.
  if (!record || !*at) {
    iop_TsdErrorProc(TSD_ERR_NO_WAVE_BANK, (u32)(uintptr_t)record);
    return TSD_ERR_NO_WAVE_BANK;
  }
  *at = record->next;
  // Must come before the SPU block is freed: a write still waiting could otherwise land in memory
  // handed to someone else.
  drop_bank_requests(*record);
  // An upload into the block ends with it.
  if (w.wave_next_spu && w.wave_upload_end == record->spu_address + record->size) {
    w.wave_next_spu = 0;
    w.wave_upload_end = 0;
  }
  tsd_midi_forget_bank(record);
  // A block that cannot be freed is reported, but the record is released all the same and the
  // result stays 0.
  if (!iop_TsdSpuMFree(record->spu_address)) iop_TsdErrorProc(TSD_ERR_BANK_SPU_BLOCK, record->bank);
  iop_TsdDisposePtr(record);
  return 0;
}

s32 iop_TsdCheckWaveData(s32 bank) { return iop_TsdGetWSPtrBank(bank) ? bank : -1; }

TsdWaveBank *iop_TsdGetWSPtrBank(s32 bank) {
  for (TsdWaveBank *b = w.wave_banks; b; b = b->next)
    if (b->bank == bank) return b;
  return nullptr;
}

TsdWaveBank *iop_TsdGetWSPtrSpuAdrs(u32 spu_address) {
  for (TsdWaveBank *b = w.wave_banks; b; b = b->next)
    if (b->spu_address == spu_address) return b;
  return nullptr;
}

s32 iop_TsdSetWaveToVoiceControl(TsdVoice *voice, const TsdWaveBank *bank, s32 wave) {
  const TsdWaveEntry *e = tsd_bank_wave(bank, wave);
  // Without a valid entry the voice keeps all its former values.
  if (!e) return 0;
  voice->start = e->offset + bank->spu_address;
  voice->loop = e->offset + e->loop;
  voice->wave = (u8)wave;
  voice->adsr1 = e->adsr1;
  voice->adsr2 = e->adsr2;
  // The low five bits of adsr2: 0x5FC7 gives 7.
  voice->release_rate = e->adsr2 & 0x1F;
  voice->volume = e->volume;
  voice->pan = e->pan;
  voice->tune = e->tune;
  voice->root_offset = 0;
  return e->tune;
}

bool iop_TsdInitDmaManager(void) {
  w.dma_pool = (TsdDmaRequest *)iop_TsdNewPtr(DMA_POOL_BYTES);
  iop_TsdResetDmaManager();
  return w.dma_pool != nullptr;
}

void iop_TsdResetDmaManager(void) {
  // Pending requests are wiped without calling their callbacks, unlike those of a disposed bank.
  if (w.dma_pool)
    for (s32 i = 0; i < TSD_DMA_SLOTS; ++i) pool()[i] = TsdDmaRequest{};
  w.dma_current = nullptr;
  w.status &= ~TSD_DMA_BUSY;
}

TsdDmaRequest *iop_TsdSpuDmaWrite(u32 spu_address, void *buffer, u32 size, TsdCallback callback, void *user) {
  return iop_TsdDmaStartTransfer(TSD_DMA_WRITE, spu_address, buffer, size, callback, user);
}

TsdDmaRequest *iop_TsdSpuDmaRead(u32 spu_address, void *buffer, u32 size, TsdCallback callback, void *user) {
  return iop_TsdDmaStartTransfer(TSD_DMA_READ, spu_address, buffer, size, callback, user);
}

TsdDmaRequest *iop_TsdGetDmaQueueBuffer(void) {
  if (!w.dma_pool) return nullptr;
  // Only the first six of the eight slots are searched. The slot is not reserved until the caller
  // sets its kind, so both steps belong inside one QueueBracket.
  for (s32 i = 0; i < TSD_DMA_HANDED; ++i)
    if (pool()[i].kind == TSD_DMA_FREE) return &pool()[i];
  return nullptr;
}

TsdDmaRequest *iop_TsdDmaStartTransfer(u8 kind, u32 spu_address, void *buffer, u32 size, TsdCallback callback,
                                       void *user) {
  // Covers the slot search as well as the linking, so a completion cannot change the queue between
  // them.
  QueueBracket bracket;
  TsdDmaRequest *r = iop_TsdGetDmaQueueBuffer();
  if (!r) {
    iop_TsdSeqErrorProc(TSD_SEQERR_DMA_POOL_FULL, (u32)(uintptr_t)buffer);
    return nullptr;
  }
  r->kind = kind;
  r->spu_address = spu_address;
  r->buffer = (u8 *)buffer;
  r->size = size;
  r->callback = callback;
  r->user = user;
  r->next = nullptr;
  // An empty queue starts the request at once; otherwise it waits at the tail and the completion
  // of the one before it starts it. The returned slot is cleared on completion and may then serve
  // another request.
  if (!w.dma_current) {
    w.dma_current = r;
    iop_TsdDmaStartBuffer(r);
  } else {
    TsdDmaRequest *last = w.dma_current;
    while (last->next) last = last->next;
    last->next = r;
  }
  return r;
}

void iop_TsdDmaStartBuffer(TsdDmaRequest *request) {
  // The request must be the head of the queue, because the completion handler finishes whatever
  // dma_current points to.
  w.status |= TSD_DMA_BUSY;
  const u16 mode = request->kind == TSD_DMA_WRITE ? SD_TRANS_WRITE : SD_TRANS_READ;
  iop_sceSdVoiceTrans(0, mode, request->buffer, request->spu_address, request->size);
}

s32 iop_TsdWaveTransferInterruptProcess(s32 channel, void *work) {
  (void)channel;
  TsdWork &t = *(TsdWork *)work;
  ++t.wave_transfer_irqs;
  // Tells QueueBracket to leave interrupts alone while a callback queues more work.
  t.status |= TSD_IN_TRANSFER_HANDLER;
  if (TsdDmaRequest *r = t.dma_current) {
    // The finished request is still the head here, so anything the callback queues lines up behind
    // it and is started below. Its slot is also still taken: with six requests queued, the
    // callback cannot add another.
    if (r->callback) r->callback(TSD_WAVE_DONE, r->user);
    TsdDmaRequest *next = r->next;  // read after the callback, which may queue
    *r = TsdDmaRequest{};
    // Cleared before the next start, which sets it again; with nothing left the queue ends up
    // idle.
    t.status &= ~TSD_DMA_BUSY;
    t.dma_current = next;
    if (next) iop_TsdDmaStartBuffer(next);
  }
  t.status &= ~TSD_IN_TRANSFER_HANDLER;
  return 0;
}

s32 iop_TsdSpuDmaCompleted(s32 wait) {
  if ((wait & 1) && (w.status & TSD_DMA_BUSY)) {
    // Completions reach the driver between IOP thread switches; a wait on
    // the IOP thread takes them here. Every transfer is done at once, so
    // each delivery completes one request and starts the next.
    if (w.status & TSD_IN_TRANSFER_HANDLER) {
      // The head is removed only after its callback returns, so the queue cannot empty while that
      // callback waits.
      iop_printf("Tsd SPU transfer wait inside a completion: not waiting\n");
    } else {
      // The limit of 16 deliveries ends the wait even if each callback queues another transfer.
      for (s32 n = 0; n < 2 * TSD_DMA_SLOTS && (w.status & TSD_DMA_BUSY) && spu2_transfer_pending(); ++n)
        spu2_transfer_interrupts();
      if (w.status & TSD_DMA_BUSY) iop_printf("Tsd SPU transfer wait: a transfer is still in progress\n");
    }
  }
  // Read after any wait: 0 for an empty queue, 1 for a write at its head, 2 for a read.
  return w.dma_current ? w.dma_current->kind : 0;
}

}  // extern "C"
