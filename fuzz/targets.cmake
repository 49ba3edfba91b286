# Every fuzz target, with the engine libraries it links; NAME is built from fuzz/NAME.cpp.
# The includer defines tessary_fuzz_target(NAME LIBS...): fuzz/CMakeLists.txt builds the
# libFuzzer executables (clang), tests/fuzz replays their findings with every test run.
# scripts/fuzz.sh says how long each runs and with which seeds.
tessary_fuzz_target(fuzz_documentreader tessary_documentfile) # RTF and compressed RTF (.rtc)
tessary_fuzz_target(fuzz_plaintext tessary_documentfile) # plain-text decoding
tessary_fuzz_target(fuzz_rtfcode tessary_rtf) # the RTF code editor's code put back
tessary_fuzz_target(fuzz_wmf tessary_rtf) # pictures in RTF: the Windows metafile player,
tessary_fuzz_target(fuzz_emf tessary_rtf) # enhanced metafiles through libemf2svg,
tessary_fuzz_target(fuzz_dib tessary_rtf) # device-independent and device bitmaps
tessary_fuzz_target(fuzz_settings tessary_settings) # TessaryEditor.ini
tessary_fuzz_target(fuzz_history tessary_aids) # WrdFileList.dat
tessary_fuzz_target(fuzz_phrases tessary_aids) # WrdTextPhrasesList.dat
tessary_fuzz_target(fuzz_tableimport tessary_tables) # the table editor's text file and CSV
tessary_fuzz_target(fuzz_opendocs tessary_opendocs) # .docx and .odt packages, and the .odt writer
tessary_fuzz_target(fuzz_packagepicture tessary_opendocs) # picture parts of .docx and .odt: SVG, svgz, metafiles
