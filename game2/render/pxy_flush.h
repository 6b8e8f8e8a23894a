// The model renderer's frame boundaries as the render step calls them.
#pragma once
extern "C" {
void zglRenderFrameBeginFlushEIrq(void);
void zglRenderFrameEndFlushEIrq(void);
void pxyFlush(void);
void pxyBeginFrame(void);
void nmlModelConstruct(void);
}
