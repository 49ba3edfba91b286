#pragma once

#include <QString>

/// Where the writing aids keep a list file named fileName ("WrdFileList.dat"): in the
/// program's configuration folder (beside the executable of a build, the user's
/// configuration folder for an installed program; see TConfigFolder).
QString ListFileLocation(const QString &fileName);
