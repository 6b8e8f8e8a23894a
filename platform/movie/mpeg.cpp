/*
 * Answers the console's MPEG and IPU library calls without decoding anything. The demultiplexer
 * reports its whole input as consumed, a picture request returns -1 and the end query returns 1,
 * so a caller that polls for the end stops at its first check.
 */
#include "platform/console/mpeg.h"

#include "platform/core/log.h"

extern "C" {

void sceMpegInit(void) { PC_STUB("mpeg", "sceMpegInit"); }
void sceMpegCreate(void *, void *, int) { PC_STUB("mpeg", "sceMpegCreate"); }
void sceMpegDelete(void *) { PC_STUB("mpeg", "sceMpegDelete"); }
void sceMpegReset(void *) { PC_STUB("mpeg", "sceMpegReset"); }
void sceMpegAddCallback(void *, int, void *, void *) { PC_STUB("mpeg", "sceMpegAddCallback"); }
void sceMpegAddStrCallback(void *, int, int, void *, void *) { PC_STUB("mpeg", "sceMpegAddStrCallback"); }

int sceMpegDemuxPss(void *, void *, int size) {
  PC_STUB("mpeg", "sceMpegDemuxPss");
  return size;
}

int sceMpegGetPicture(void *, void *, int) {
  PC_STUB("mpeg", "sceMpegGetPicture");
  return -1;
}

int sceMpegIsEnd(void *) { return 1; }

int sceIpuInit(void) {
  PC_STUB("ipu", "sceIpuInit");
  return 0;
}

int sceIpuSync(int, int) { return 0; }

}  // extern "C"
