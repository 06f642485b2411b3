#!/usr/bin/env bash
# Draws the built-in card picture (card-full.png) and cuts it into the slices
# the pages lay out in a table, plus the 1x1 transparent spacer GIF.
# Writes into this script's own folder; safe to rerun. Needs ImageMagick 6
# (convert) and the DejaVu Sans Bold font (Debian/Ubuntu: fonts-dejavu-core).
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
cd "$here"

font=DejaVu-Sans-Bold
if ! grep -q "Font: ${font}\$" <<<"$(convert -list font)"; then
    echo "make-theme.sh: ImageMagick does not know the font ${font};" \
        "install fonts-dejavu-core" >&2
    exit 1
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Colours of the design.
table='#e8edf3'       # around the card
card_edge='#c3ccd8'   # the card's outline
red_rule='#e57373'    # the index card's header line
blue_rule='#b9d1ee'   # faint ruled line under the text
button_top='#6aa5e8'  # button gradient, light to dark
button_bottom='#2f69b8'
button_edge='#23548f'
label_shade='#1d4177'

# The card: white face from (9,8) to (562,432); it encloses the text area
# (27,62)-(541,413) so every outline and rule lands in a slice, never in the
# text area, and the face joins the page's white background without a seam.
card='9,8 562,432'

# Soft shadow under the card, offset down and right.
convert -size 576x480 xc:none -fill 'rgba(40,60,90,0.40)' \
    -draw "roundrectangle 11,11 564,435 7,7" -blur 0x3 "$work/shadow.png"

# One button, filling a width x 26 rectangle exactly: rounded, a vertical
# gradient, an outline, a highlight along the top and a white label.
make_button() {
    local width=$1 label=$2 out=$3
    local right=$((width - 1))
    convert -size "${width}x26" "gradient:${button_top}-${button_bottom}" \
        \( -size "${width}x26" xc:black -fill white \
            -draw "roundrectangle 0,0 ${right},25 6,6" \) \
        -alpha off -compose CopyOpacity -composite -compose Over \
        -fill none -stroke 'rgba(255,255,255,0.45)' -strokewidth 1 \
        -draw "line 5,1.5 $((width - 6)),1.5" \
        -stroke "$button_edge" \
        -draw "roundrectangle 0.5,0.5 $((width - 1)).5,25.5 6,6" \
        -stroke none -font "$font" -pointsize 12 -gravity center \
        -fill "$label_shade" -annotate +0+1 "$label" \
        -fill white -annotate +0+0 "$label" \
        "$out"
}
make_button 90 '◀ Previous' "$work/previous.png"
make_button 92 'Next ▶' "$work/next.png"

# A faint shadow line right under each button.
shade='rgba(40,60,90,0.18)'

convert -size 576x480 "xc:${table}" \
    "$work/shadow.png" -composite \
    -fill white -stroke "$card_edge" -strokewidth 1 \
    -draw "roundrectangle ${card} 6,6" \
    -stroke none -fill "$red_rule" -draw "rectangle 10,48 561,49" \
    -fill "$blue_rule" -draw "rectangle 10,422 561,422" \
    -fill "$shade" -draw "rectangle 363,467 446,467" \
    -draw "rectangle 464,467 549,467" \
    "$work/previous.png" -geometry +360+441 -composite \
    "$work/next.png" -geometry +461+441 -composite \
    -alpha off -depth 8 -strip card-full.png

# Each slice: name, width x height, top-left corner in the whole picture.
slices=(
    "flashcar.jpg 576x26+0+0"
    "flashcas.jpg 576x36+0+26"
    "flashcat.jpg 27x379+0+62"
    "flashcau.jpg 34x379+542+62"
    "flashcav.jpg 515x27+27+414"
    "flashcaw.jpg 360x39+0+441"
    "flashcax.jpg 90x26+360+441"
    "flashcay.jpg 11x39+450+441"
    "flashcaz.jpg 92x26+461+441"
    "flashcb0.jpg 23x39+553+441"
    "flashcb1.jpg 90x13+360+467"
    "flashcb2.jpg 92x13+461+467"
)
for slice in "${slices[@]}"; do
    read -r name geometry <<<"$slice"
    # 4:4:4 keeps the thin coloured rules crisp; -strip keeps output reproducible.
    convert card-full.png -crop "$geometry" +repage -strip \
        -sampling-factor 1x1 -quality 90 "$name"
done

# The spacer: one fully transparent pixel.
convert -size 1x1 xc:none -strip spacer00.gif

echo "make-theme.sh: wrote card-full.png, ${#slices[@]} slices and spacer00.gif in $here"
