#include "tlistfilelocation.h"

#include "tconfigfolder.h"

#include <QDir>

QString ListFileLocation(const QString &fileName)
{
    // Joins fileName to the folder path that TConfigFolder::Path gives.
    return QDir(TConfigFolder::Path()).filePath(fileName);
}
