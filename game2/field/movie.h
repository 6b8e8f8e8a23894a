// The movie player's library set-up.
#pragma once
extern "C" {
void moviePlayerLibraryInit(void);
}
