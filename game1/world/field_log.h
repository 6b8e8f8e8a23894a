// The field's log switch and the notes of the stand-ins that have no body
// yet, which the field and the modules the battle calls leave.
#pragma once

// Whether the field log (ZORV_PC_FIELD_LOG) is on, read once.
bool field_log_on(void);

// Notes a call of a stand-in that has no body yet, as "name(arguments)":
// the field's and those of the modules the battle calls, in the order made.
void field_note_call(const char *format, ...) __attribute__((format(printf, 1, 2)));
// The calls noted so far, one "name(arguments)" a line, and the clear.
const char *field_calls_for_tests(void);
void field_calls_clear_for_tests(void);
