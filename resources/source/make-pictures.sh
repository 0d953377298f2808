#!/usr/bin/env bash
# Makes the pictures of the windows into ../pictures: calm, light backgrounds (JPEG) on which
# black label texts read well, the logo, the application icon and the 16 x 16 glyphs.
# Needs ImageMagick 6 (convert) and the DejaVu fonts. Output is deterministic; run it again
# after changing a colour or a shape and commit the results.
set -euo pipefail
out=$(cd "$(dirname "$0")/.." && pwd)/pictures
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The palette: warm paper white, a pale blue-grey, and a quiet teal as the one accent.
paper='#f6f3ec'
mist='#dfe7ec'
accent='#3f7f8c'
accent_dark='#2b5d67'
ink='#2e3a40'

# A background: a soft vertical gradient, a faint wave of the accent low in the picture and a
# fine grain, so that a stretched picture neither bands nor distracts.
background() { # name width height top-colour bottom-colour
  local name=$1 w=$2 h=$3 top=$4 bottom=$5
  convert -size "${w}x${h}" "gradient:${top}-${bottom}" \
    \( -size "${w}x${h}" xc:none -fill "${accent}" \
       -draw "path 'M 0,$((h * 78 / 100)) C $((w / 3)),$((h * 64 / 100)) $((w * 2 / 3)),$((h * 92 / 100)) ${w},$((h * 74 / 100)) L ${w},${h} L 0,${h} Z'" \
       -alpha set -channel A -evaluate multiply 0.12 +channel -blur 0x6 \) -compose over -composite \
    \( -size "${w}x${h}" xc:gray50 -seed 7 -attenuate 0.25 +noise Gaussian -colorspace gray \
       -blur 0x0.6 \) -compose soft-light -composite \
    -strip -interlace none -sampling-factor 4:2:0 -quality 82 "$out/$name"
}

background dialog.jpg 480 360 "$paper" "$mist"
background message.jpg 297 109 "$paper" "$mist"
background splash.jpg 400 260 '#fbf9f4' "$mist"
background updater.jpg 525 300 "$paper" "$mist"

# The mark: a rounded desk tile holding four shortcut tiles, one of them in the accent colour.
mark() { # size output
  local s=$1 file=$2
  local r=$((s / 6)) m=$((s / 16)) g=$((s / 10)) t
  t=$(((s - 2 * m - 3 * g) / 2))
  local a=$((m + g)) b=$((m + 2 * g + t))
  convert -size "${s}x${s}" xc:none \
    -fill "$accent" -draw "roundrectangle $m,$m $((s - m - 1)),$((s - m - 1)) $r,$r" \
    -fill "$paper" -draw "roundrectangle $a,$a $((a + t)),$((a + t)) $((t / 5)),$((t / 5))" \
    -fill "$paper" -draw "roundrectangle $b,$a $((b + t)),$((a + t)) $((t / 5)),$((t / 5))" \
    -fill "$paper" -draw "roundrectangle $a,$b $((a + t)),$((b + t)) $((t / 5)),$((t / 5))" \
    -fill '#a9cfd6' -draw "roundrectangle $b,$b $((b + t)),$((b + t)) $((t / 5)),$((t / 5))" \
    "$file"
}

mark 256 "$work/mark.png"
convert "$work/mark.png" -resize 64x64 -strip "$out/appicon.png"

# The logo, 129 x 156: the mark over the name.
convert -size 129x156 xc:none \
  \( "$work/mark.png" -resize 96x96 \) -geometry +16+8 -composite \
  -font DejaVu-Sans-Bold -pointsize 17 -fill "$ink" -gravity north -annotate +0+112 'Tavrin' \
  -font DejaVu-Sans -pointsize 11 -fill "$accent_dark" -annotate +0+134 'Desktop 2.5' \
  -strip "$out/logo.png"

# Glyphs are drawn at 64 x 64 and scaled to 16 x 16 for smooth edges.
glyph() { # name draw-arguments...
  local name=$1
  shift
  convert -size 64x64 xc:none -strokewidth 5 "$@" -resize 16x16 -strip "$out/$name"
}

glyph help.png -fill "$accent" -draw 'circle 32,32 32,3' \
  -fill white -stroke none -font DejaVu-Sans-Bold -pointsize 46 -gravity center -annotate +0+2 '?'
glyph file.png -fill white -stroke "$ink" -draw 'path "M 14,4 L 40,4 L 52,16 L 52,60 L 14,60 Z"' \
  -fill none -draw 'path "M 40,4 L 40,16 L 52,16"' -stroke "$accent" -draw 'line 22,30 44,30' -draw 'line 22,42 44,42'
glyph folder.png -fill '#e9c46a' -stroke '#9a7a2c' \
  -draw 'path "M 4,14 L 24,14 L 30,20 L 60,20 L 60,54 L 4,54 Z"'
glyph browse.png -fill '#e9c46a' -stroke '#9a7a2c' \
  -draw 'path "M 4,14 L 24,14 L 30,20 L 60,20 L 60,54 L 4,54 Z"' \
  -fill "$ink" -stroke none -draw 'circle 18,40 18,36' -draw 'circle 32,40 32,36' -draw 'circle 46,40 46,36'
glyph newdesk.png -fill "$mist" -stroke "$ink" -draw 'roundrectangle 4,10 52,50 6,6' \
  -fill "$accent" -stroke none -draw 'circle 48,46 48,30' \
  -stroke white -strokewidth 6 -draw 'line 48,37 48,55' -draw 'line 39,46 57,46'
glyph rename.png -fill "$mist" -stroke "$ink" -draw 'roundrectangle 4,18 60,46 4,4' \
  -stroke "$accent" -strokewidth 6 -draw 'line 40,10 40,54' -draw 'line 32,10 48,10' -draw 'line 32,54 48,54'
glyph delete.png -stroke '#b3403a' -strokewidth 10 -draw 'line 12,12 52,52' -draw 'line 52,12 12,52'
glyph alarm.png -fill white -stroke "$ink" -draw 'circle 32,36 32,10' \
  -stroke "$accent" -draw 'line 32,36 32,20' -draw 'line 32,36 44,42' \
  -fill "$ink" -stroke none -draw 'circle 12,10 12,3' -draw 'circle 52,10 52,3'
glyph calendar.png -fill white -stroke "$ink" -draw 'rectangle 6,10 58,58' \
  -fill "$accent" -draw 'rectangle 6,10 58,22' -stroke none -fill "$ink" \
  -draw 'rectangle 14,30 22,38' -draw 'rectangle 28,30 36,38' -draw 'rectangle 42,30 50,38' \
  -draw 'rectangle 14,44 22,52' -draw 'rectangle 28,44 36,52'
glyph calculator.png -fill "$mist" -stroke "$ink" -draw 'roundrectangle 12,4 52,60 5,5' \
  -fill "$accent" -stroke none -draw 'rectangle 18,10 46,22' -fill "$ink" \
  -draw 'rectangle 18,30 26,38' -draw 'rectangle 28,30 36,38' -draw 'rectangle 38,30 46,38' \
  -draw 'rectangle 18,44 26,52' -draw 'rectangle 28,44 36,52' -draw 'rectangle 38,44 46,52'
glyph exit.png -fill "$mist" -stroke "$ink" -draw 'rectangle 8,6 36,58' \
  -stroke "$accent" -strokewidth 7 -draw 'line 26,32 56,32' -draw 'line 46,22 56,32' -draw 'line 46,42 56,32'

# The application icon for the desktop's icon theme (hicolor): the mark at the usual sizes, each
# scaled down from the large one, and as SVG drawn from the same numbers for the scalable size.
icons=$(cd "$(dirname "$0")/.." && pwd)/icons/hicolor
for size in 16 22 24 32 48 64 128 256; do
  mkdir -p "$icons/${size}x${size}/apps"
  convert "$work/mark.png" -resize "${size}x${size}" -strip "$icons/${size}x${size}/apps/tavrindesktop.png"
done
mark_svg() { # size
  local s=$1
  local r=$((s / 6)) m=$((s / 16)) g=$((s / 10)) t
  t=$(((s - 2 * m - 3 * g) / 2))
  local a=$((m + g)) b=$((m + 2 * g + t)) w=$((t + 1)) q=$((t / 5))
  printf '<?xml version="1.0" encoding="UTF-8"?>\n'
  printf '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">\n' "$s" "$s" "$s" "$s"
  printf '  <rect x="%d" y="%d" width="%d" height="%d" rx="%d" fill="%s"/>\n' "$m" "$m" $((s - 2 * m)) $((s - 2 * m)) "$r" "$accent"
  printf '  <rect x="%d" y="%d" width="%d" height="%d" rx="%d" fill="%s"/>\n' \
    "$a" "$a" "$w" "$w" "$q" "$paper" "$b" "$a" "$w" "$w" "$q" "$paper" "$a" "$b" "$w" "$w" "$q" "$paper" \
    "$b" "$b" "$w" "$w" "$q" '#a9cfd6'
  printf '</svg>\n'
}
mkdir -p "$icons/scalable/apps"
mark_svg 256 >"$icons/scalable/apps/tavrindesktop.svg"
