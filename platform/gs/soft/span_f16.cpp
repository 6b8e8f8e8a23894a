// The span functions of frame kind FK_16 (see span_impl.h).
#include "platform/gs/soft/span_impl.h"

SOFT_SPAN_TABLE(FK_16, soft_span_table_16)
