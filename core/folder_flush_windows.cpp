// Windows flushes each file itself (FlushFileBuffers in FinishTemporary): it has no call that
// writes out the files of one volume without administrator rights.
#include "core/folder_flush.h"

FolderFlush::~FolderFlush() = default;

void FolderFlush::Take(OutputTemporary&) {}

void FolderFlush::WriteOut() {}
