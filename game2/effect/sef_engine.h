// The frame's 3D effects.
#pragma once
extern "C" {
void sefDrawEffect(void);
}
