#pragma once

#include <QString>

class QTextDocument;

/// Links that run code where they are followed (javascript:, vbscript:): a
/// document may hold them, but no export writes them. Their text stays.
class TScriptLinks {
public:
    /// True when following href would run a script. Compared as browsers
    /// read a link: spaces and control characters anywhere in the scheme
    /// ("java\tscript:") and its letter case do not matter.
    static bool isScript(const QString &href);
    /// Takes the link off every run of document whose target isScript();
    /// returns how many runs it changed.
    static int drop(QTextDocument &document);
    /// html as QTextDocument::toHtml() writes it, with the target of every
    /// script link left out.
    static QString dropFromHtml(const QString &html);
    /// markdown as QTextDocument::toMarkdown() writes it, every script link
    /// written as its text alone.
    static QString dropFromMarkdown(const QString &markdown);
};
