// The span functions of frame kind FK_32 (see span_impl.h).
#include "platform/gs/soft/span_impl.h"

SOFT_SPAN_TABLE(FK_32, soft_span_table_32)
