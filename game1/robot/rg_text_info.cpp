#include "game1/robot/rg_text_info.h"

#include <cstring>

#include "game1/robot/rg_error.h"

extern "C" void *_FindEntry(void *pParaList, const char *pszName) {
  if (!pParaList) {
    assert_prog("pParaList != NIL", "../rg_text_info.euc", __LINE__);
    return nullptr;
  }
  if (!pszName) {
    assert_prog("pszName != NIL", "../rg_text_info.euc", __LINE__);
    return nullptr;
  }
  for (auto *e = static_cast<RgTextInfoPara *>(pParaList); e->type != RG_PARA_END; ++e)
    if (e->key && strcmp(e->key, pszName) == 0) return e;
  return nullptr;
}
