# Hands the headers' plain comments to Doxygen (docs/Doxyfile.in, INPUT_FILTER): a // comment on
# lines of its own documents what follows it, a // comment after a declaration documents that
# declaration, and the first comment of a header (after #pragma once) describes the file.
# Section rules ("// ---- painting ----") stay plain comments.
# Backslashes and "#word" are plain text in our comments, but commands and links to Doxygen.
function escape(s,   out, i, c) {
  out = ""
  for (i = 1; i <= length(s); i++) {
    c = substr(s, i, 1)
    if (c == "\\") out = out "\\\\"
    else if (c == "#" && substr(s, i + 1, 1) ~ /[A-Za-z]/) out = out "\\#"
    else out = out c
  }
  return out
}
BEGIN { state = "start" }
{
  line = $0
  if (state == "start" && line ~ /^#pragma once/) { state = "pragma"; print line; next }
  if (line ~ /^[ \t]*\/\/ *-{3,}/) { print line; if (state != "start") state = "body"; next }
  if (line ~ /^[ \t]*\/\/([^\/!]|$)/) {
    if (state == "pragma") { print "/// \\file"; state = "filedoc" }
    line = escape(line)
    sub(/\/\//, "///", line)
    print line
    next
  }
  if (state == "pragma" || state == "filedoc") state = "body"
  # A trailing comment after a declaration (not inside a string).
  if (line ~ /[;,{][ \t]*\/\/ / && line !~ /"[^"]*\/\/[^"]*"/) {
    sub(/[ \t]*\/\/ /, "  ///< ", line)
  }
  print line
}
