#define CRUX_TWO_PASS_TABLE blocks_avx512
#include "blocks.inc"
