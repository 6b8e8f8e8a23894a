// The robot game's reports: assertions, errors and warnings. Each goes to the
// binding's quiet hooks and returns; callers refuse what would go out of
// bounds themselves.
#pragma once
#include "platform/console/types.h"

void assert_prog(const char *pszExpr, const char *pszFile, int nLine);
void RgError(const char *pszFormat, const char *pszFile, int nLine, ...);
void RgWarn(const char *pszFormat, const char *pszFile, int nLine, ...);

// Reports made so far and the message of the last one (the expression of an
// assertion, the formatted text of an error or warning), for tests.
int rg_report_count(void);
const char *rg_report_last(void);
void rg_report_reset_for_tests(void);
