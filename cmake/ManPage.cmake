# Writes the manual page tessary.1 from the program's own help, so that it never says other than
# `tessary --help` and `tessary COMMAND --help`.
#   cmake -DTESSARY=path/to/tessary -DOUT=tessary.1 -P ManPage.cmake
# The help is CLI11's: a description line, "Usage: ...", sections headed "Name:" whose entries are
# indented two spaces (a name column, then the description after two or more spaces or on the
# next lines), and a footer from "Exit status:" on that every command shares.

# Roff text from a hidden help text (see read_help): backslashes and minus signs escaped, no line
# taken for a request.
function(roff_text out text)
  string(REPLACE "<SEMICOLON>" ";" text "${text}")
  string(REPLACE "<OPEN>" "[" text "${text}")
  string(REPLACE "<CLOSE>" "]" text "${text}")
  string(REPLACE "\\" "\\e" text "${text}")
  string(REPLACE "-" "\\-" text "${text}")
  if(text MATCHES "^[.']")
    set(text "\\&${text}")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The name column of an entry: the name and its options in bold, arguments in italics.
function(roff_entry_name out text)
  string(REPLACE " " ";" words "${text}")
  set(result "")
  set(first TRUE)
  foreach(word IN LISTS words)
    roff_text(escaped "${word}")
    if(first OR word MATCHES "^--?[A-Za-z]")
      string(REPLACE "," "\\fR, \\fB" escaped "${escaped}")
      string(APPEND result " \\fB${escaped}\\fR")
    elseif(NOT word STREQUAL "")
      string(APPEND result " \\fI${escaped}\\fR")
    endif()
    set(first FALSE)
  endforeach()
  string(STRIP "${result}" result)
  set(${out} "${result}" PARENT_SCOPE)
endfunction()

# Runs the program with arguments: the help's lines and, cut off, its footer. Semicolons and
# brackets, which CMake lists would take for structure, are hidden until roff_text.
function(read_help out footer)
  execute_process(COMMAND ${TESSARY} ${ARGN} --help OUTPUT_VARIABLE help RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${TESSARY} ${ARGN} --help failed: ${status}")
  endif()
  string(REPLACE ";" "<SEMICOLON>" help "${help}")
  string(REPLACE "[" "<OPEN>" help "${help}")
  string(REPLACE "]" "<CLOSE>" help "${help}")
  string(FIND "${help}" "\nExit status:" cut)
  set(tail "")
  if(cut GREATER -1)
    string(SUBSTRING "${help}" ${cut} -1 tail)
    string(SUBSTRING "${help}" 0 ${cut} help)
  endif()
  string(REPLACE "\n" ";" lines "${help}")
  set(${out} "${lines}" PARENT_SCOPE)
  set(${footer} "${tail}" PARENT_SCOPE)
endfunction()

# The sections of one help text as roff: the name-and-description entries as tagged paragraphs.
# Sets DESCRIPTION (the first line), USAGE (the synopsis without the program's path) and BODY.
function(help_to_roff lines)
  set(description "")
  set(usage "")
  set(body "")
  set(first TRUE)
  set(note "")  # CLI11 puts the exclusions in the name column; they read better after the description
  foreach(line IN LISTS lines)
    if(NOT note STREQUAL "" AND NOT line MATCHES "^    ")
      string(APPEND body "${note}\n")
      set(note "")
    endif()
    if(first)
      set(description "${line}")
      set(first FALSE)
    elseif(line MATCHES "^Usage: [^ ]+(.*)$")
      set(usage "${CMAKE_MATCH_1}")
    elseif(line MATCHES "^([A-Z][A-Za-z ]*):$")
      string(APPEND body ".PP\n.B ${CMAKE_MATCH_1}\n")
    elseif(line MATCHES "^  ([^ ].*)$")
      # An entry: the name column ends at two spaces; the description may follow on the line.
      set(entry "${CMAKE_MATCH_1}")
      if(entry MATCHES "^(.*[^ ])  +([^ ].*)$")
        set(name "${CMAKE_MATCH_1}")
        set(text "${CMAKE_MATCH_2}")
      else()
        set(name "${entry}")
        set(text "")
      endif()
      if(name MATCHES "^(.*) (Excludes: .*)$")
        set(name "${CMAKE_MATCH_1}")
        roff_text(note "(${CMAKE_MATCH_2})")
      endif()
      roff_entry_name(tag "${name}")
      string(APPEND body ".TP\n${tag}\n")
      if(NOT text STREQUAL "")
        roff_text(text "${text}")
        string(APPEND body "${text}\n")
      endif()
    elseif(line MATCHES "^ +([^ ].*)$")
      roff_text(text "${CMAKE_MATCH_1}")
      string(APPEND body "${text}\n")
    elseif(NOT line STREQUAL "")
      roff_text(text "${line}")
      string(APPEND body ".PP\n${text}\n")
    endif()
  endforeach()
  string(APPEND body "${note}")
  set(DESCRIPTION "${description}" PARENT_SCOPE)
  set(USAGE "${usage}" PARENT_SCOPE)
  set(BODY "${body}" PARENT_SCOPE)
endfunction()

# The footer: "Exit status: ..." and "Examples:" with one example per indented line.
function(footer_to_roff out footer)
  string(REPLACE "\n" ";" lines "${footer}")
  set(result "")
  set(examples FALSE)
  foreach(line IN LISTS lines)
    if(line MATCHES "^Exit status: *(.*)$")
      roff_text(text "${CMAKE_MATCH_1}")
      string(APPEND result ".SH \"EXIT STATUS\"\n${text}\n")
    elseif(line MATCHES "^Examples:$")
      string(APPEND result ".SH EXAMPLES\n.nf\n")
      set(examples TRUE)
    elseif(line MATCHES "^ +([^ ].*)$")
      roff_text(text "${CMAKE_MATCH_1}")
      string(APPEND result "${text}\n")
    elseif(NOT line STREQUAL "")
      roff_text(text "${line}")
      string(APPEND result ".PP\n${text}\n")
    endif()
  endforeach()
  if(examples)
    string(APPEND result ".fi\n")
  endif()
  set(${out} "${result}" PARENT_SCOPE)
endfunction()

execute_process(COMMAND ${TESSARY} --version OUTPUT_VARIABLE version OUTPUT_STRIP_TRAILING_WHITESPACE)
read_help(top_lines footer)
help_to_roff("${top_lines}")
set(top_body "${BODY}")
set(top_usage "${USAGE}")
string(REGEX REPLACE "^[^:]*: *" "" summary "${DESCRIPTION}")
roff_text(summary "${summary}")

# The commands are the entries of the "Subcommands:" section.
set(commands "")
set(in_commands FALSE)
foreach(line IN LISTS top_lines)
  if(line MATCHES "^Subcommands:$")
    set(in_commands TRUE)
  elseif(in_commands AND line MATCHES "^  ([a-z][a-z-]*)")
    list(APPEND commands "${CMAKE_MATCH_1}")
  elseif(NOT line MATCHES "^ ")
    set(in_commands FALSE)
  endif()
endforeach()

roff_text(synopsis "tessary${top_usage}")
set(page ".\\\" Generated from the program's help by cmake/ManPage.cmake; do not edit.\n")
string(APPEND page ".TH TESSARY 1 \"\" \"${version}\" \"User Commands\"\n")
string(APPEND page ".SH NAME\ntessary \\- ${summary}\n")
string(APPEND page ".SH SYNOPSIS\n.nf\n${synopsis}\n")
set(sections "")
foreach(command IN LISTS commands)
  read_help(lines ignored ${command})
  help_to_roff("${lines}")
  roff_text(usage "tessary${USAGE}")
  roff_text(description "${DESCRIPTION}")
  string(APPEND page "${usage}\n")
  string(APPEND sections ".SS ${command}\n${description}\n.PP\n.B ${usage}\n${BODY}")
endforeach()
string(APPEND page ".fi\n.SH DESCRIPTION\n${top_body}.SH COMMANDS\n${sections}")
footer_to_roff(footer_roff "${footer}")
string(APPEND page "${footer_roff}")
string(APPEND page [=[.SH ENVIRONMENT
.TP
.B TESSARY_HOME
The folder of the support files when they are neither beside the program nor in
\fI../share/tessary\fR relative to it.
.TP
.B XDG_CONFIG_HOME
The user settings are in \fI$XDG_CONFIG_HOME/tessary\fR (default \fI~/.config/tessary\fR).
.TP
.B XDG_STATE_HOME
The run log is in \fI$XDG_STATE_HOME/tessary\fR (default \fI~/.local/state/tessary\fR).
.TP
.B XDG_DATA_HOME
The recent projects are in \fI$XDG_DATA_HOME/tessary\fR (default \fI~/.local/share/tessary\fR).
.TP
.B TESSARY_MACHINE_CONFIG
The folder of the machine settings (default \fI/etc/tessary\fR).
.SH FILES
\fBtessary check\fR prints where the support files, the settings, the run log and the list of
recent projects are on this machine.
.PP
\fI.tessary-lint\fR in the source folder, and a \fB[lint]\fR section at the end of the project
file, hold the settings of \fBtessary lint\fR: lines \fBenable\fR, \fBdisable\fR (rule names or
\fBall\fR), \fBwerror\fR and \fBfail-under\fR, each as \fIsetting\fR = \fIvalue\fR.
.SH "SEE ALSO"
\fBtessary\-gui\fR, the desktop program; \fBchmcmd\fR(1), the help compiler.
]=])
file(WRITE ${OUT} "${page}")
