# fish completion for vellix: options, the values of --format, the short names
# of the encodings (asked of vellix itself, so that they are always the ones
# it knows), the language groups, and the files vellix reads.

# Runs the vellix being completed, as typed (a path from the build folder
# works as well as an installed one), with the arguments given.
function __vellix_run
    set -l program (commandline -opc)[1]
    set program (string replace -r '^~/' "$HOME/" -- $program)
    command $program $argv 2>/dev/null
end

# Files of the kinds vellix converts, in any case of their extension, and
# folders; every file when vellix cannot say which kinds.
function __vellix_files
    set -l extensions (__vellix_run --file-extensions)
    # fish's own file completion (of a command that has none of its own)
    # gives "path<Tab>description", a folder's with a "/".
    for path in (complete -C "__vellix_any_file "(commandline -ct))
        set -l name (string replace -r '\t.*$' '' -- $path | string replace -r '/$' '' | string replace -r '^~/' "$HOME/")
        if test -d $name; or test (count $extensions) -eq 0
            echo $path
        else if contains -- (string lower -- (string match -r '[^./]*$' -- $name)) $extensions
            and string match -q '*.*' -- (string replace -r '.*/' '' -- $name)
            echo $path
        end
    end
end

complete -c vellix -f
complete -c vellix -k -a '(__vellix_files)'

complete -c vellix -l info -r -k -a '(__vellix_files)' -d 'Describe a file without converting it'
complete -c vellix -l format -x -a 'pdb\t"Vellix databases" txt\t"text files" other\t"the format a file is not in" same\t"the format a file is in" ask\t"ask for each file" ask-once\t"ask once for all files"' -d 'The format to write'
complete -c vellix -l pdb-encoding -x -a '(__vellix_run --encoding-names pdb)' -d 'Encoding of the databases written'
complete -c vellix -l txt-encoding -x -a '(__vellix_run --encoding-names txt)' -d 'Encoding of the text files written'
complete -c vellix -l source-pdb-encoding -x -a 'guess (__vellix_run --encoding-names pdb)' -d 'Encoding of the databases read'
complete -c vellix -l source-txt-encoding -x -a 'guess (__vellix_run --encoding-names txt)' -d 'Encoding of the text files read'
complete -c vellix -l lang-group -x -a '0\tgeneric 1\t"Central European" 2\tNordic 3\tGerman 4\tFrench 5\t"Spanish and Portuguese" 6\tCyrillic' -d 'Language group the guess weighs'
complete -c vellix -l threshold -x -d 'Ask about guesses less sure than N percent'
complete -c vellix -l no-ask -d 'Never ask about a guess'
complete -c vellix -l stored -d 'Write database records stored as they are'
complete -c vellix -l compress -d 'Write database records compressed'
complete -c vellix -l smallest -d 'Write database records in the fewest bytes'
complete -c vellix -l hotsync -d 'Hand new databases to HotSync Manager'
complete -c vellix -l no-hotsync -d 'Do not hand new databases to HotSync Manager'
complete -c vellix -l bookmarks -x -d 'Bookmark the lines of text files that match a regular expression'
complete -c vellix -s y -l yes -d 'Take the default answer of every question'
complete -c vellix -l replace -d 'Replace existing output files without asking'
complete -c vellix -l allow-loss -d 'Convert even when characters become "?"'
complete -c vellix -l preferences -d 'Print every setting with its stored value'
complete -c vellix -l set -x -d 'Change one stored setting (KEY=VALUE)'
complete -c vellix -l list-encodings -d 'Print the encodings with their numbers and short names'
complete -c vellix -l encoding-names -x -a 'pdb txt' -d 'Print the short names of the encodings, one a line'
complete -c vellix -l file-extensions -d 'Print the extensions of the files vellix reads, one a line'
complete -c vellix -s h -l help -d 'Show the help'
complete -c vellix -l version -d 'Show the version'
