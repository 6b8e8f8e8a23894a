// Prints a script class's static fields, one line each in name order:
// "Class.field = value" or "Class.field: v0 v1 ..." for arrays; floats as
// their bits in hex, chars as their codes, booleans as 0 or 1.
#pragma once
#include <string>

struct ScriptClass;

std::string script_statics_text(ScriptClass *cls);
