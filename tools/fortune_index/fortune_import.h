// Imports fortune databases whose indexes may have any layout version
// (distributions ship version 2) as version-1 databases the fortune server
// reads.
//
// For every "NAME.dat" in the source folder with an ordinary file "NAME"
// beside it and a complete 24-byte header, the destination gets a copy of
// the text and "NAME.dat", a version-1 index built from that copy with the
// source index's delimiter and rotation flag, so a text and its index always
// belong together, whatever later happens to the source. The text is
// copied in pieces and indexed as it is copied, so its size costs no
// memory; a text larger than an index can describe is refused before it is
// copied. Other source flags (random or sorted order) are not kept: the new
// offsets follow the text. Each file is written beside its place and
// renamed into it, so a reader sees the old file or the new one, never half
// of one. The disk is waited for once per run, before the record is
// written, not for every file: a crash of the system during an import may
// leave copies that the next import reports as changed.
//
// With `recursive`, the databases of every subfolder (hidden ones and
// symbolic links to folders aside) come too, under flattened names: the
// path below the source with "/" written "%2F" and "%" written "%25", so no
// two databases meet under one name ("off/art" becomes "off%2Fart"). The
// destination may then not lie inside the source.
//
// A symbolic link as the destination is followed only where a save of the
// last fortune would follow it: not when another user planted it in a
// folder that is sticky and writable by anyone.
//
// The destination keeps a record of what was imported into it, from where,
// and what was written (see import_record.h). A later import from the same
// source replaces its earlier copies and removes those whose source
// database is gone; a name already imported from another source is
// skipped, so the first import into a folder keeps its names. A file the
// record does not name, or one changed since the import wrote it, is the
// user's: never replaced or removed, and reported as such (except a
// symbolic link, left by imports that linked texts instead of copying them,
// and a file that already holds what the import would write). The record
// names only plain files of the destination; a line naming anything else
// is reported and ignored. Each run lists the destination once, whatever
// the number of databases.
#pragma once

#include <ostream>
#include <string>

#include "common/file_system.h"

namespace kismo::fortune_index {

struct ImportOptions {
  bool recursive = false;
  bool silent = false;  // report failures only
};

// Reports every database imported, removed or skipped on `out` and every
// failure on `errors`. True when nothing failed (skipped files are no
// failure).
bool importDatabases(FileSystem& files, const std::string& source, const std::string& destination,
                     const ImportOptions& options, std::ostream& out, std::ostream& errors);

// The name a database at `relativePath` below the source gets in the
// destination.
std::string flattenedName(const std::string& relativePath);

}  // namespace kismo::fortune_index
