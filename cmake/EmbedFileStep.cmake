# Build step of bv_embed_file: writes INPUT's bytes as C++ source to OUTPUT.
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR length "${digits} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x..,){16})" "\\1\n    " bytes "${bytes}")
file(WRITE "${OUTPUT}.tmp" "// Generated from ${INPUT}; do not edit.\n#include <cstdint>\n\nextern const unsigned char ${SYMBOL}[];\nextern const uint32_t ${SYMBOL}_len;\n\nconst unsigned char ${SYMBOL}[] = {\n    ${bytes}\n    0x00 };\nconst uint32_t ${SYMBOL}_len = ${length};\n")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
