#!/usr/bin/env bash
# Renders every scene the scene tool writes (and the profile page after a press) in a
# real window at 1280 x 720 and measures the contrast of each label on the pictures.
#   contrast_test.sh TOOTHQUEST CONTENT_DIR CHECKER
set -euo pipefail
bin=$1 content=$2 checker=$3
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
shots=()
for file in "$content"/scenes/*.json; do
  grep -q "Written by tools/scenes/make_scenes.py" "$file" || continue
  scene=$(basename "$file" .json)
  "$bin" --scene "$scene" --seconds 3 --frame-time 0.05 --size 1280x720 --screenshot "$out/$scene.png" \
    >"$out/$scene.log" 2>&1 || { cat "$out/$scene.log"; exit 1; }
  shots+=("$out/$scene.png")
done
if [ -f "$content/scenes/Title.json" ]; then
  "$bin" --scene Title --seconds 3 --frame-time 0.05 --size 1280x720 --screenshot "$out/Title_profile.png" \
    --input "0.8 tap 640 500" >"$out/Title_profile.log" 2>&1 || { cat "$out/Title_profile.log"; exit 1; }
  shots+=("$out/Title_profile.png")
fi
python3 "$checker" "${shots[@]}"
