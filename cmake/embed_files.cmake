# Turns files into a C++ source of byte arrays, so that a program carries them and reads no
# file at run time. Run as a build step:
#   cmake -DOUTPUT=out.cpp -DHEADER=dir/name.h -DNAMESPACE=ns -DTABLE=kFiles -DFILES=a,b,c
#         -P embed_files.cmake
# HEADER declares the struct EmbeddedFile {name, data, size} and, in NAMESPACE, the table
# `const EmbeddedFile TABLE[]` and its length `const int TABLECount`; the source defines them,
# each file by its name without its folder.
string(REPLACE "," ";" files "${FILES}")
set(arrays "")
set(entries "")
set(index 0)
foreach(file IN LISTS files)
  file(READ "${file}" bytes HEX)
  string(LENGTH "${bytes}" hex_length)
  math(EXPR size "${hex_length} / 2")
  # Two hex digits a byte, sixteen bytes a line.
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${bytes}")
  string(REPEAT "0x[0-9a-f][0-9a-f]," 16 line)
  string(REGEX REPLACE "(${line})" "\\1\n    " bytes "${bytes}")
  get_filename_component(name "${file}" NAME)
  # The 0 at the end keeps an empty file's array legal; `size` leaves it out.
  string(APPEND arrays "const unsigned char kFile${index}[] = {\n    ${bytes}0};\n")
  string(APPEND entries "    {\"${name}\", kFile${index}, ${size}},\n")
  math(EXPR index "${index} + 1")
endforeach()
file(WRITE "${OUTPUT}"
  "// Made by cmake/embed_files.cmake at build time: not to be edited.\n"
  "#include \"${HEADER}\"\n\nnamespace ${NAMESPACE} {\nnamespace {\n\n${arrays}\n}  // namespace\n\n"
  "const EmbeddedFile ${TABLE}[] = {\n${entries}};\n"
  "const int ${TABLE}Count = ${index};\n\n}  // namespace ${NAMESPACE}\n")
