#!/usr/bin/env bash
# Regenerates the message catalogue template vellix.pot from the sources, and
# merges it into every translation listed in LINGUAS. Run from anywhere after
# changing a user-visible text.
set -euo pipefail
cd "$(dirname "$0")/.."
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
uic=${UIC:-/usr/lib/qt6/libexec/uic}

# The windows' texts: the forms compiled as the build compiles them.
for form in programs/converter/forms/*.ui; do
  "$uic" --tr vlxTr "$form" -o "$tmp/$(basename "$form" .ui).ui.h"
  # Point the references back at the form itself.
  sed -i "1i // Generated from $form" "$tmp/$(basename "$form" .ui).ui.h"
done
# The encodings' display names, kept in a table rather than in calls.
sed -n 's/^ *{[0-9]*, "[^"]*", \("[^"]*"\),.*/localizedString(\1);/p' encodings/registry.cpp > "$tmp/encoding_names.cpp"

sources=(app/*.cpp prefs/*.cpp service/*.cpp encodings/registry.cpp engine/error_alert.cpp platform/*.cpp
  docreader/*.cpp toolkit/*.cpp programs/*/*.cpp programs/*/*.h)
xgettext --from-code=UTF-8 --language=C++ --add-comments=TRANSLATORS: --no-wrap \
  --keyword=localizedString --keyword=vlxTr:1 --keyword=gettext --keyword=item:1 --keyword=row:1 \
  --keyword=encodingLine:2 --keyword=menuLine:3 --keyword=flagLine:2 --keyword=localizedText:1 --keyword=localizedKey:3 \
  --package-name=vellix --msgid-bugs-address= -o "$tmp/code.pot" "${sources[@]}" "$tmp"/*.ui.h "$tmp/encoding_names.cpp"
# The generic meanings the terminal shows for a zero setting.
xgettext --from-code=UTF-8 --language=C++ --no-wrap -k --keyword=encodingLine:3 -o "$tmp/zero.pot" programs/vellix/terminal_front.cpp
# The engine's alert titles are returned from a table of cases.
xgettext --from-code=UTF-8 --language=C++ --extract-all --no-wrap -o "$tmp/alerts-all.pot" engine/error_alert.cpp
sed -i 's/charset=CHARSET/charset=UTF-8/' "$tmp/alerts-all.pot"
msggrep --no-wrap --msgid -E -e '[[:alpha:]]' -o "$tmp/alerts.pot" "$tmp/alerts-all.pot"
# The desktop entry and the AppStream metadata.
xgettext --no-wrap -o "$tmp/desktop.pot" programs/converter/desktop/org.vellix.VellixConverter.desktop.in
xgettext --no-wrap --its=/usr/share/gettext/its/metainfo.its -L AppData -o "$tmp/metainfo.pot" \
  programs/converter/desktop/org.vellix.VellixConverter.metainfo.xml.in 2>/dev/null ||
  xgettext --no-wrap -L AppData -o "$tmp/metainfo.pot" programs/converter/desktop/org.vellix.VellixConverter.metainfo.xml.in
msgcat --use-first --no-wrap -o po/vellix.pot "$tmp/code.pot" "$tmp/zero.pot" "$tmp/alerts.pot" "$tmp/desktop.pot" "$tmp/metainfo.pot"
# Paths of the compiled forms are temporary; name the forms instead.
sed -i "s#$tmp/\([a-z_]*\)\.ui\.h:[0-9]*#programs/converter/forms/\1.ui#g; s#$tmp/encoding_names.cpp:[0-9]*#encodings/registry.cpp#g" po/vellix.pot
awk '!(/^#:/ && $0 == previous) { print } { previous = $0 }' po/vellix.pot > "$tmp/dedup.pot" && mv "$tmp/dedup.pot" po/vellix.pot

for lang in $(cat po/LINGUAS); do
  msgmerge --quiet --update --backup=none --no-wrap "po/$lang.po" po/vellix.pot
done
