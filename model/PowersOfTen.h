#pragma once
// The powers of ten of decimal scaling, shared by reading and writing numbers.
#include "model/FloatEnv.h"

// The Extended value nearest to 10^k, for the k that decimal scaling uses:
// 0..31, 32·(0..15) and 512·(0..9). EInvalidOp for any other k.
Extended NearestPowerOfTen(int k);

// v·10^n for n > 0, v/10^-n for n < 0, in up to three rounded steps:
// 10^(|n| mod 32), then 10^(32·((|n| div 32) mod 16)), then 10^(512·(|n| div 512)),
// each step skipped when its power is 1. 0 for n <= -5120. Used by ParseReal
// and FormatGeneral, so that text and numbers scale alike.
Extended ScaleByPowerOfTen(Extended v, int n);
