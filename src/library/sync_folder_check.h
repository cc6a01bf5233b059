#pragma once

#include <QString>

namespace quippa {

// Why a folder cannot hold the synchronised library (missing, not a folder,
// or not writable, tried by writing a file there); empty when it can. The
// library goes into its "chatgpt" sub-folder, so that one is tried when it
// exists.
QString syncFolderProblem(const QString& path);

}  // namespace quippa
