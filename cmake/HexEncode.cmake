# cmake -DIN=<readable file> -DOUT=<installed file> -P HexEncode.cmake
# Writes every byte of IN as two upper-case hexadecimal digits, with nothing between the pairs:
# the form in which the program loads its templates.
file(READ "${IN}" content HEX)
string(TOUPPER "${content}" content)
file(WRITE "${OUT}" "${content}")
