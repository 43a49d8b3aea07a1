#define CRUX_TWO_PASS_TABLE blocks_baseline
#include "blocks.inc"
