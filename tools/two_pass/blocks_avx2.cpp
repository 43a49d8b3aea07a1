#define CRUX_TWO_PASS_TABLE blocks_avx2
#include "blocks.inc"
