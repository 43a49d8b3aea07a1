// The classic error callback as the stand-ins of classic functions see it.
#pragma once

#include <crux_core.h>

namespace vm_test {

// The callback installed right now (read by swapping it out and back in, the
// only way the classic interface offers).
inline TrxErrorCallBack installed_classic_callback() {
    TrxErrorCallBack cb = trxSetErrorCallBack(nullptr);
    trxSetErrorCallBack(cb);
    return cb;
}

} // namespace vm_test
