// The battle's effect resources. First form until they land: loading and
// disposing are noted.
#pragma once

void *InstanceOfRgEffectEnv(void);
void RgEffectEnvLoadData(void *pEnv);
void RgEffectEnvDisposeData(void *pEnv);
