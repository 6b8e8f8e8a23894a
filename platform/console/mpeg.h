// The console's MPEG and IPU library entries: nothing is decoded through
// them (movies play through pc_movie_*); they answer as a finished decoder.
#pragma once

extern "C" {
void sceMpegInit(void);
void sceMpegCreate(void *mpeg, void *work, int work_size);
void sceMpegDelete(void *mpeg);
void sceMpegReset(void *mpeg);
void sceMpegAddCallback(void *mpeg, int type, void *callback, void *data);
void sceMpegAddStrCallback(void *mpeg, int type, int channel, void *callback, void *data);
// The whole buffer counts as consumed: its size.
int sceMpegDemuxPss(void *mpeg, void *pss, int size);
// -1: no picture.
int sceMpegGetPicture(void *mpeg, void *rgb32, int macroblocks);
// 1: the stream has ended.
int sceMpegIsEnd(void *mpeg);
int sceIpuInit(void);
int sceIpuSync(int mode, int timeout);
}
