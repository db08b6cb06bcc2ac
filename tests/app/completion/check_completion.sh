#!/usr/bin/env bash
# Drives the completion of vellix in a shell for real and checks what it
# offers: the options of `vellix --help` (no more, no fewer), the values of
# --format and --lang-group, the encodings vellix names, and the files it
# reads. Exits with 77 (skipped) when the shell is not installed.
#
# Usage: check_completion.sh bash|zsh|fish PATH/TO/vellix [COMPLETION_DIR]
#   e.g. tests/app/completion/check_completion.sh fish build/programs/vellix/vellix
set -euo pipefail
shell=$1
program=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
completion_dir=$(realpath "${3:-$here/../../../programs/vellix/completion}")
if ! command -v "$shell" >/dev/null; then
  echo "$shell is not installed: skipped"
  exit 77
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/bin" "$scratch/home" "$scratch/files/folder"
# The completion runs "vellix" as the user would: the one on the PATH.
ln -s "$program" "$scratch/bin/vellix"
export PATH="$scratch/bin:$PATH" HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/home/.config"
export XDG_DATA_HOME="$scratch/home/.local/share" LC_ALL=C.UTF-8 LANGUAGE=C
cd "$scratch/files"
touch book.txt Kniha.PDB "my book.text" story.epub notes.md picture.jpg README pdb
touch folder/inner.Rtf folder/skip.png
mkdir "$HOME/home-folder" && touch "$HOME/home-book.fb2" "$HOME/home-picture.png"

# The candidates the shell offers for LINE (the cursor at its end), one a
# line, sorted: only a file's name (the shells give its folder in different
# ways), without a folder's "/" or an "--option=" before a value.
complete_line() {
  case $shell in
    bash)
      bash --norc --noprofile -c '
        source "$1"
        line=$2
        read -ra parts <<<"$line"
        [[ -z $line || $line == *" " ]] && parts+=("")
        # Split as readline does, "=" being one of COMP_WORDBREAKS.
        COMP_WORDS=()
        for word in "${parts[@]}"; do
          if [[ $word == --*=* ]]; then
            COMP_WORDS+=("${word%%=*}" "=")
            [[ -n ${word#*=} ]] && COMP_WORDS+=("${word#*=}")
          else
            COMP_WORDS+=("$word")
          fi
        done
        COMP_CWORD=$((${#COMP_WORDS[@]} - 1)) COMP_LINE=$line COMP_POINT=${#line}
        _vellix
        printf "%s\n" "${COMPREPLY[@]}"' _ "$completion_dir/vellix.bash" "$1"
      ;;
    zsh) zsh -f "$here/zsh_complete.zsh" "$completion_dir" "$1" ;;
    fish) fish --no-config -c 'source $argv[1]; complete -C $argv[2]' "$completion_dir/vellix.fish" "$1" | cut -f1 ;;
    *) echo "unknown shell $shell" >&2; exit 2 ;;
  esac | sed -e 's|/$||' -e 's|^--[a-z-]*=||' -e 's|.*/||' | grep -v '^$' | sort -u || true
}

failures=0
# expect LINE exactly|includes WORD...: the candidates are the words, or
# include them.
expect() {
  local line=$1 how=$2
  shift 2
  local got wanted missing extra
  got=$(complete_line "$line")
  wanted=$(printf '%s\n' "$@" | grep -v '^$' | sort -u || true)
  missing=$(comm -13 <(echo "$got") <(echo "$wanted") | grep -v '^$' || true)
  extra=$(comm -23 <(echo "$got") <(echo "$wanted") | grep -v '^$' || true)
  if [[ -n $missing || ($how == exactly && -n $extra) ]]; then
    echo "FAIL $shell: '$line'"
    [[ -n $missing ]] && echo "  missing: $(echo $missing)"
    [[ $how == exactly && -n $extra ]] && echo "  not expected: $(echo $extra)"
    failures=$((failures + 1))
  else
    echo "ok   $shell: '$line'"
  fi
}

# Every option of the help, and only those.
mapfile -t options < <(vellix --help | grep -oE '(^|[ ,(])--?[a-z][a-z-]*' | sed 's/^[ ,(]//' | sort -u)
mapfile -t pdb_encodings < <(vellix --encoding-names pdb)
mapfile -t txt_encodings < <(vellix --encoding-names txt)
mapfile -t win_txt_encodings < <(vellix --encoding-names txt | grep '^Win-')
files=(book.txt Kniha.PDB "my book.text" story.epub folder)

expect "vellix -" exactly "${options[@]}"
expect "vellix --for" exactly --format
expect "vellix --format " exactly pdb txt other same ask ask-once
expect "vellix --format=ask" exactly ask ask-once
expect "vellix --pdb-encoding " exactly "${pdb_encodings[@]}"
expect "vellix --txt-encoding Win-" exactly "${win_txt_encodings[@]}"
expect "vellix --source-pdb-encoding " exactly guess "${pdb_encodings[@]}"
expect "vellix --source-txt-encoding " exactly guess "${txt_encodings[@]}"
expect "vellix --lang-group " exactly 0 1 2 3 4 5 6
expect "vellix --encoding-names " exactly pdb txt
expect "vellix " exactly "${files[@]}"
expect "vellix --stored --format txt " exactly "${files[@]}"
expect "vellix --info b" exactly book.txt
expect "vellix my" exactly "my book.text"
expect "vellix folder/" exactly inner.Rtf
expect "vellix ~/home-" exactly home-folder home-book.fb2
expect "vellix --bookmarks " exactly

if ((failures > 0)); then
  echo "$failures completion(s) of vellix in $shell are wrong"
  exit 1
fi
echo "vellix completes as expected in $shell"
