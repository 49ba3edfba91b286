#pragma once

#include <QString>

/// Where the writing aids keep a list file named fileName ("WrdFileList.dat"):
/// beside the executable when its folder is writable, otherwise in the user's
/// configuration folder (an installed program's folder belongs to the system).
QString ListFileLocation(const QString &fileName);
