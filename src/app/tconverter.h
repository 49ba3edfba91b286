#pragma once

#include <QStringList>

class QTextStream;

/// The command-line converter: reads a document as the editor opens it and
/// writes it in another of the editor's formats or exports it.
///   tessary-convert [--to FORMAT] [OPTIONS] INPUT OUTPUT
///   tessary-convert --to FORMAT --out-dir DIR [OPTIONS] INPUT...
/// FORMAT is a document format (rtf, rtc, mvt, txt for plain ANSI, utf16) or
/// an export (pdf: page pictures; pdf-text; pdf-searchable: the document as
/// it prints, with searchable text; bmp, jpeg, emf, png, tiff: one file per
/// page, OUTPUT's base name with " - Page N"; gif; ovp: the slide
/// presentation). Without --to the output's extension decides (".pdf" is the
/// searchable PDF). OPTIONS: --interval SECONDS (gif, ovp; 5 to 60),
/// --slide-size full|half|800x600|900x675|1000x750 and --frame (ovp).
///
/// With --out-dir every INPUT is converted into DIR under its own base name,
/// in parallel; a failed input is reported and the others go on.
///
/// Returns the process exit code: 0 on success, 1 when an input cannot be
/// read or an output not written, 2 on a usage error; the reason goes to err
/// as one line. Damage the reader skipped goes to err as one "warning:" line
/// each and does not change the exit code. Needs QtGui only: the caller makes
/// a QGuiApplication. --help writes the usage and help to out and returns 0.
class TConverter {
public:
    static int run(const QStringList &arguments, QTextStream &out, QTextStream &err);
};
