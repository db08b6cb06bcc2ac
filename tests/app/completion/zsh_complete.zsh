#!/usr/bin/env zsh
# Drives zsh's completion for real: starts an interactive zsh on a
# pseudo-terminal with the completion system and the functions in DIR, types
# LINE and Tab, and prints the candidates zsh offers, one a line.
# Usage: zsh_complete.zsh DIR LINE
zmodload zsh/zpty || exit 77
dir=$1 line=$2
out=$(mktemp)
trap 'rm -f $out; zpty -d z 2>/dev/null' EXIT
zpty -b z zsh -f -i
zpty -w z "PS1='' RPROMPT=''; fpath=(${(q)dir} \$fpath); autoload -Uz compinit; compinit -u -D"
zpty -w z "zstyle ':completion:*' insert-tab false"
# Every candidate that fits the line is also written to the file; calls that
# only collect words (-O, -A, -D) go through as they are.
zpty -w z "compadd() { if [[ \${@[1,(i)(-|--)]} == *-(O|A|D)\\ * ]]; then builtin compadd \"\$@\"; return; fi; local -a hits; builtin compadd -A hits \"\$@\"; (( \$#hits )) && print -rl -- \"\${(Q)hits[@]}\" >> ${(q)out}; builtin compadd \"\$@\"; }"
zpty -w z "comppostfuncs=(__done); __done() { print -r -- '<<done>>' >> ${(q)out}; }"
zpty -n -w z "$line"$'\t'
# Wait until the completion has run (with a generous limit for a loaded machine).
for ((i = 0; i < 1200; i++)); do
  grep -qx '<<done>>' $out 2>/dev/null && break
  sleep 0.1
done
if ! grep -qx '<<done>>' $out 2>/dev/null; then
  print -u2 "zsh did not complete '$line'"
  exit 1
fi
grep -vx '<<done>>' $out | sort -u
