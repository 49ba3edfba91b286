#pragma once

// Fault injection for the tests of file writes. The shim defines the C library's write,
// fsync, fdatasync, rename, renameat, renameat2 and linkat and passes every call on to
// the real ones, except for files inside the folder of an armed fault. Linked into a
// test executable it stands in for them in the whole process, Qt included; built as a
// shared library it does the same for another program through LD_PRELOAD, armed there
// by the environment: TESSARY_FAULT="KIND:FOLDER:BYTES", KIND one of full-disk,
// sync-fails, replace-fails, stall.

#ifdef __cplusplus
extern "C" {
#endif

enum TFaultKind {
    TFaultNone = 0,
    TFaultFullDisk = 1, ///< write: bytes more bytes go in, then ENOSPC, as a disk that fills up
    TFaultSyncFails = 2, ///< fsync, fdatasync: EIO, as a device that fails to store the data
    TFaultReplaceFails = 3, ///< rename and linkat onto a name in the folder: EIO
    /// write: bytes more bytes go in, then the calling thread says "tessary-fault: stalled"
    /// on standard error and waits for good (for a kill -9 at a known point of a save)
    TFaultStall = 4,
};

/// Arms the fault kind for the files in folder (an absolute path; its real path is
/// taken), with bytes the bytes that still go in before a full disk or a stall.
void tessary_fault_arm(int kind, const char *folder, long long bytes);
void tessary_fault_disarm(void);
/// 1 when the shim stands in for this process's write(), 0 when the C library's own
/// is called (then no fault can be injected and the tests that need one skip).
int tessary_fault_interposed(void);

#ifdef __cplusplus
}
#endif
