// Every statement that can fail has its own fixed number, shown to the operator
// on the abnormal-termination screen. Numbers are never reused or computed; new
// ones go at the end of their routine's block.
#pragma once

namespace recovery {

enum Statement : int {
  // Start-up and main menu.
  kStartLauncher = 51090,

  // Work file: the lock held for the whole run.
  kLockFindWorkFile = 52010,
  kLockOpenWorkFile = 52020,
  kLockSyncNewWorkFileName = 52030,
  kLockWorkFile = 52040,
  kLockCloseRefusedWorkFile = 52050,
  // Work file: leaving no empty one behind.
  kLeaveCheckLock = 52060,
  kLeaveLengthWorkFile = 52070,
  kLeaveRemoveEmptyWorkFile = 52080,
  // Work file: open, close, discard.
  kOpenFindWorkFile = 52110,
  kOpenWorkFile = 52120,
  kOpenSyncNewWorkFileName = 52130,
  kOpenLengthWorkFile = 52140,
  kCloseWorkFile = 52150,
  kDiscardEmptyWorkFile = 52160,
  kDiscardSyncWorkFile = 52170,
  kOpenCheckLock = 52180,
  kOpenOpenLockAgain = 52185,
  kOpenLockAgain = 52190,
  kOpenDropOldLock = 52195,
  // Work file: header and notices.
  kReadHeaderRecord = 52210,
  kWriteHeaderRecord = 52220,
  kSyncHeaderRecord = 52230,
  kReadNoticeRecord = 52240,
  kAppendNoticeRecord = 52250,
  kAppendSyncNoticeRecord = 52260,
  kAppendNoticeCount = 52270,
  kAppendSyncNoticeCount = 52280,
  kReadHeaderLength = 52290,
  kDropUncountedNotices = 52295,
  // Work file: rewriting a notice in place, through a copy in the rebuild file.
  kRewriteFindCopyFile = 52310,
  kRewriteOpenCopyFile = 52320,
  kRewriteSyncNewCopyFileName = 52330,
  kRewriteClearCopyFile = 52340,
  kRewriteWriteCopy = 52350,
  kRewriteSyncCopy = 52360,
  kRewriteNoticeRecord = 52370,
  kRewriteSyncNoticeRecord = 52380,
  kRewriteEmptyCopyFile = 52390,
  kRewriteSyncEmptyCopyFile = 52400,
  kRewriteCloseCopyFile = 52410,
  kRewriteRemoveCopyFile = 52420,
  // Work file: finishing, on open, a rewrite that an earlier run left half done.
  kFinishFindCopyFile = 52510,
  kFinishOpenCopyFile = 52520,
  kFinishReadCopy = 52530,
  kFinishNoticeRecord = 52540,
  kFinishSyncNoticeRecord = 52550,
  kFinishEmptyCopyFile = 52560,
  kFinishSyncEmptyCopyFile = 52570,
  kFinishCloseCopyFile = 52580,
  kFinishRemoveCopyFile = 52590,
  // Work file: WorkFileRebuild.
  kRebuildFindFile = 52610,
  kRebuildOpenFile = 52620,
  kRebuildSyncNewFileName = 52630,
  kRebuildEmptyFile = 52640,
  kRebuildReadNotice = 52650,
  kRebuildWriteNotice = 52660,
  kRebuildWriteHeader = 52670,
  kRebuildSyncFile = 52680,
  kRebuildOpenLock = 52690,
  kRebuildLock = 52700,
  kRebuildCloseFile = 52710,
  kRebuildCloseWorkFile = 52720,
  kRebuildReplaceWorkFile = 52730,
  kRebuildSyncFolder = 52740,
  kRebuildCloseOldLock = 52750,
  kRebuildLengthWorkFile = 52760,
  kRebuildReadHeader = 52770,
  kRebuildCloseUnchanged = 52780,

  // Diskette file: the lines under a temporary name, locked, made durable,
  // read back, and renamed.
  kExportCreateTemporary = 56030,
  kExportWriteLines = 56040,
  kExportWriteSummary = 56050,
  kExportSyncTemporary = 56060,
  kExportCloseTemporary = 56070,
  kExportRenameTemporary = 56080,
  kExportSyncFolder = 56090,
  kExportReadForCompare = 56110,
  kExportCompareFile = 56130,
  kExportReadNotices = 56160,
  kExportLockTemporary = 56190,
  kExportEmptyTemporary = 56200,
  kExportCheckTemporary = 56210,

  // Printing: the diskette file read back, the listing sent to the printer.
  kListingFindFile = 57010,
  kListingOpenFile = 57020,
  kListingLengthFile = 57030,
  kListingReadFile = 57040,
  kListingCloseFile = 57050,
  kListingBeginJob = 57110,
  kListingFormFeed = 57120,
  kListingHeaderLine = 57130,
  kListingDetailLine = 57140,
  kListingEmptyLine = 57150,
  kListingTotalLine = 57160,
  kListingFinalFormFeed = 57170,
  kListingEndJob = 57180,

  // Employer header: 53xxx.  Capture cycle: 54xxx.  Deletion: 55xxx.
};

}  // namespace recovery
