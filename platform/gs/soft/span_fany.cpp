// The span functions of frame kind FK_ANY (see span_impl.h).
#include "platform/gs/soft/span_impl.h"

SOFT_SPAN_TABLE(FK_ANY, soft_span_table_any)
