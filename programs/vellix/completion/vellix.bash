# bash completion for vellix: options, the values of --format, the short names
# of the encodings (asked of vellix itself, so that they are always the ones
# it knows), the language groups, and the files vellix reads.

# The vellix being completed: the command as typed (a path from the build
# folder works as well as an installed one).
_vellix_program() {
  local program=${COMP_WORDS[0]}
  [[ $program == "~/"* ]] && program=$HOME/${program#"~/"}
  command "$program" "$@" 2>/dev/null
}

# Adds to COMPREPLY the words of the newline-separated list $1 that start
# with $2.
_vellix_add_words() {
  local word
  while IFS= read -r word; do
    [[ -n $word && $word == "$2"* ]] && COMPREPLY+=("$word")
  done <<<"$1"
}

# Files of the kinds vellix converts (any case of their extension), and
# folders to go into; every file when vellix cannot say which kinds.
_vellix_files() {
  local cur=$1 extensions name path extension
  extensions=$(_vellix_program --file-extensions)
  compopt -o filenames 2>/dev/null
  while IFS= read -r name; do
    [[ -z $name ]] && continue
    path=$name
    [[ $path == "~/"* ]] && path=$HOME/${path#"~/"}
    extension=${name##*/}
    if [[ -d $path || -z $extensions ]]; then
      COMPREPLY+=("$name")
    elif [[ $extension == *.* ]]; then
      extension=${extension##*.}
      [[ $'\n'$extensions$'\n' == *$'\n'"${extension,,}"$'\n'* ]] && COMPREPLY+=("$name")
    fi
  done < <(compgen -f -- "$cur")
}

_vellix() {
  COMPREPLY=()
  local cur=${COMP_WORDS[COMP_CWORD]} prev="" option="" i
  ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}

  # After "--" every word is a file.
  for ((i = 1; i < COMP_CWORD; i++)); do
    if [[ ${COMP_WORDS[i]} == "--" ]]; then
      _vellix_files "$cur"
      return 0
    fi
  done

  # The value of an option: "--opt VALUE", or "--opt=VALUE", which bash splits
  # at "=" into three words when "=" is one of COMP_WORDBREAKS.
  if [[ $cur == "=" && $prev == --* ]]; then
    option=$prev
    cur=""
  elif [[ $prev == "=" ]] && ((COMP_CWORD >= 2)); then
    option=${COMP_WORDS[COMP_CWORD - 2]}
  elif [[ $cur == --*=* ]]; then
    option=${cur%%=*}
    cur=${cur#*=}
  else
    option=$prev
  fi

  case $option in
    --format)
      _vellix_add_words $'pdb\ntxt\nother\nsame\nask\nask-once' "$cur"
      return 0 ;;
    --pdb-encoding)
      _vellix_add_words "$(_vellix_program --encoding-names pdb)" "$cur"
      return 0 ;;
    --txt-encoding)
      _vellix_add_words "$(_vellix_program --encoding-names txt)" "$cur"
      return 0 ;;
    --source-pdb-encoding)
      _vellix_add_words "guess"$'\n'"$(_vellix_program --encoding-names pdb)" "$cur"
      return 0 ;;
    --source-txt-encoding)
      _vellix_add_words "guess"$'\n'"$(_vellix_program --encoding-names txt)" "$cur"
      return 0 ;;
    --lang-group)
      _vellix_add_words $'0\n1\n2\n3\n4\n5\n6' "$cur"
      return 0 ;;
    --encoding-names)
      _vellix_add_words $'pdb\ntxt' "$cur"
      return 0 ;;
    --info)
      _vellix_files "$cur"
      return 0 ;;
    --threshold | --bookmarks | --set)
      return 0 ;;
  esac

  if [[ $cur == -* ]]; then
    _vellix_add_words "\
--info
--format
--pdb-encoding
--txt-encoding
--source-pdb-encoding
--source-txt-encoding
--lang-group
--threshold
--no-ask
--stored
--compress
--smallest
--hotsync
--no-hotsync
--bookmarks
--yes
-y
--replace
--allow-loss
--preferences
--set
--list-encodings
--encoding-names
--file-extensions
--help
-h
--version" "$cur"
    return 0
  fi
  _vellix_files "$cur"
}

complete -F _vellix vellix
