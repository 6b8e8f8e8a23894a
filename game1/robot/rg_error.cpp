/*
 * Formats the robot game's reports, sends them to the output hooks and remembers how many there
 * were and what the last one said. Assertions, errors and warnings all pass through rg_note, which
 * keeps both in the shared s_report. Assertions and errors then call ZrgExit; warnings do not.
 */
#include "game1/robot/rg_error.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "game1/robot/zrg_system.h"
#include "platform/console/program.h"

namespace {

struct RgReportState {
  int count;
  char last[512];
};
PC_OVL_BSS(12) RgReportState s_report;

void rg_note(const char *text) {
  ++s_report.count;
  snprintf(s_report.last, sizeof s_report.last, "%s", text);
}

// The arguments are read twice, into text and by ZrgVLog, so the first pass works on a va_copy: a
// va_list that has been read cannot be read again. The parameter where is itself a format, taking
// file and line.
void rg_report(const char *kind, const char *where, const char *fmt, const char *file, int line, va_list ap) {
  char text[512];
  va_list copy;
  va_copy(copy, ap);
  vsnprintf(text, sizeof text, fmt, copy);
  va_end(copy);
  rg_note(text);
  ZrgLog("------------------------------------------\n");
  ZrgLog("%s", kind);
  ZrgVLog(fmt, ap);
  ZrgLog(where, file ? file : "", line);
  ZrgLog("------------------------------------------\n");
}

}  // namespace

void assert_prog(const char *pszExpr, const char *pszFile, int nLine) {
  rg_note(pszExpr ? pszExpr : "");
  ZrgOut("------------------------------------------------\n");
  ZrgOut("PEL ASSERT (in %s at %d) : %s\n", pszFile ? pszFile : "", nLine, pszExpr ? pszExpr : "");
  ZrgExit(1);
}

void RgError(const char *pszFormat, const char *pszFile, int nLine, ...) {
  va_list ap;
  va_start(ap, nLine);
  rg_report("RG : FATAL-ERROR\n", "\n\nerror in %s at %d\n", pszFormat, pszFile, nLine, ap);
  va_end(ap);
  ZrgExit(1);
}

void RgWarn(const char *pszFormat, const char *pszFile, int nLine, ...) {
  va_list ap;
  va_start(ap, nLine);
  rg_report("RG : WARNING!\n", "\n\nwarning in %s at %d\n", pszFormat, pszFile, nLine, ap);
  va_end(ap);
}

int rg_report_count(void) { return s_report.count; }
const char *rg_report_last(void) { return s_report.last; }
void rg_report_reset_for_tests(void) { memset(&s_report, 0, sizeof s_report); }
