#pragma once

// What every fuzz target starts with: a QGuiApplication on the offscreen platform
// (documents, fonts and pictures need one) that keeps quiet, so that the output
// holds the fuzzer's own lines and its findings alone.

#include <QByteArray>
#include <QGuiApplication>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

inline void startFuzzApplication(int *argc, char ***argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // damaged input makes the image and text readers talk
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    static QGuiApplication app(*argc, *argv);
}

/// The fuzzer's bytes without a copy; valid during one LLVMFuzzerTestOneInput call.
inline QByteArray fuzzBytes(const uint8_t *bytes, size_t size)
{
    return QByteArray::fromRawData(reinterpret_cast<const char *>(bytes), qsizetype(size));
}

/// Ends the run as a finding when a property of the reader does not hold: libFuzzer
/// keeps the input that broke it.
#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            fprintf(stderr, "fuzz check failed: %s (%s:%d)\n", #condition, __FILE__, __LINE__);    \
            abort();                                                                               \
        }                                                                                          \
    } while (false)
