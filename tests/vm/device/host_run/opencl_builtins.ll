; The OpenCL builtins that device images call, with their OpenCL meaning, for
; the host builds of the images translated back from SPIR-V (see
; build_host_runs.cmake). Written in LLVM IR: the names are the OpenCL C
; mangled names, and half arguments and the generic-address-space pointer of
; atomic_or have no C spelling with the same calling convention.
;
; get_global_id(0) is the work item the test is running: the test sets
; crux_work_item (one per thread) before each call of a kernel.

@crux_work_item = thread_local global i64 0, align 8

define i64 @_Z13get_global_idj(i32 %dim) {
  %is0 = icmp eq i32 %dim, 0
  %id = load i64, i64* @crux_work_item, align 8
  %r = select i1 %is0, i64 %id, i64 0
  ret i64 %r
}

; fma: one rounding of a * b + c.
define float @_Z3fmafff(float %a, float %b, float %c) {
  %r = call float @llvm.fma.f32(float %a, float %b, float %c)
  ret float %r
}
define double @_Z3fmaddd(double %a, double %b, double %c) {
  %r = call double @llvm.fma.f64(double %a, double %b, double %c)
  ret double %r
}

; fabs, copysign: sign-bit operations (NaN payloads kept).
define half @_Z4fabsDh(half %a) {
  %r = call half @llvm.fabs.f16(half %a)
  ret half %r
}
define float @_Z4fabsf(float %a) {
  %r = call float @llvm.fabs.f32(float %a)
  ret float %r
}
define double @_Z4fabsd(double %a) {
  %r = call double @llvm.fabs.f64(double %a)
  ret double %r
}
define half @_Z8copysignDhDh(half %a, half %b) {
  %r = call half @llvm.copysign.f16(half %a, half %b)
  ret half %r
}
define float @_Z8copysignff(float %a, float %b) {
  %r = call float @llvm.copysign.f32(float %a, float %b)
  ret float %r
}
define double @_Z8copysigndd(double %a, double %b) {
  %r = call double @llvm.copysign.f64(double %a, double %b)
  ret double %r
}

; sqrt: correctly rounded (the device compiler asks for the correctly rounded
; square root; a half root through float rounds once more, which is exact:
; float holds more than twice the half precision plus two bits).
define half @_Z4sqrtDh(half %a) {
  %r = call half @llvm.sqrt.f16(half %a)
  ret half %r
}
define float @_Z4sqrtf(float %a) {
  %r = call float @llvm.sqrt.f32(float %a)
  ret float %r
}
define double @_Z4sqrtd(double %a) {
  %r = call double @llvm.sqrt.f64(double %a)
  ret double %r
}

; clz: leading zero bits, the width for 0.
define i32 @_Z3clzi(i32 %a) {
  %r = call i32 @llvm.ctlz.i32(i32 %a, i1 false)
  ret i32 %r
}
define i32 @_Z3clzj(i32 %a) {
  %r = call i32 @llvm.ctlz.i32(i32 %a, i1 false)
  ret i32 %r
}
define i64 @_Z3clzl(i64 %a) {
  %r = call i64 @llvm.ctlz.i64(i64 %a, i1 false)
  ret i64 %r
}
define i64 @_Z3clzm(i64 %a) {
  %r = call i64 @llvm.ctlz.i64(i64 %a, i1 false)
  ret i64 %r
}

; atomic_or on a generic pointer: returns the old value.
define i32 @_Z9atomic_orPU3AS4Vii(i32 addrspace(4)* %p, i32 %v) {
  %q = addrspacecast i32 addrspace(4)* %p to i32*
  %old = atomicrmw or i32* %q, i32 %v seq_cst
  ret i32 %old
}

declare float @llvm.fma.f32(float, float, float)
declare double @llvm.fma.f64(double, double, double)
declare half @llvm.fabs.f16(half)
declare float @llvm.fabs.f32(float)
declare double @llvm.fabs.f64(double)
declare half @llvm.copysign.f16(half, half)
declare float @llvm.copysign.f32(float, float)
declare double @llvm.copysign.f64(double, double)
declare half @llvm.sqrt.f16(half)
declare float @llvm.sqrt.f32(float)
declare double @llvm.sqrt.f64(double)
declare i32 @llvm.ctlz.i32(i32, i1)
declare i64 @llvm.ctlz.i64(i64, i1)
