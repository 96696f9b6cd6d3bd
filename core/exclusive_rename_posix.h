// A rename that never replaces a file of the new name, for outputs that must not replace
// what another program wrote meanwhile. POSIX only.
#pragma once

// Renames `from` to `to` unless `to` exists: 0, or -1 with errno (EEXIST when it does).
// The system's own exclusive rename where the file system has one, else a hard link and the
// old name's removal, which fails the same way on a taken name.
int RenameWithoutReplacing(const char* from, const char* to);

// The second way alone: a new name by link(2), then the old name removed.
int LinkWithoutReplacing(const char* from, const char* to);
