#!/usr/bin/env bash
# Writes the seed inputs of a fuzz target into a folder: the corpus scripts/fuzz.sh starts
# libFuzzer from and the fuzz replay tests of the normal build run.
#   scripts/fuzz-seeds.sh <table|model|reply|frame|calibration|ptgui> <folder>
set -euo pipefail
if [[ $# -ne 2 ]]; then
  echo "usage: $0 <table|model|reply|frame|calibration|ptgui> <folder>" >&2
  exit 2
fi
TARGET=$1
SEED_DIR=$(realpath -m "$2")
cd "$(dirname "$0")/.."
mkdir -p "$SEED_DIR"

# Seeds: the fixture tables; the first byte picks the kind (bit 0) and the load flags (bits 1-2).
seed_table() {
  local table name kinds k
  for table in core/xml/tests/data/*.xml; do
    name=$(basename "$table" .xml)
    if grep -q "<Chip>" "$table"; then kinds="1"; else kinds="0 2 4"; fi
    for k in $kinds; do
      { printf "\\x$(printf '%02x' "$k")"; cat "$table"; } > "$SEED_DIR/seed-$name-$k"
    done
  done
}

# Seeds: each fixture table, a NUL byte and its own saved values, or a "SAVE_V1" image; the
# register list as it is.
seed_model() {
  local table name k
  for table in core/xml/tests/data/*.xml; do
    name=$(basename "$table" .xml)
    if grep -q "<Chip>" "$table"; then
      { printf '\x03'; cat "$table"; } > "$SEED_DIR/seed-$name"
      continue
    fi
    for k in 0 2 4; do
      { printf "\\x$(printf '%02x' "$k")"; cat "$table"; printf '\0'
        sed -n '/<SAVE_DATAS>/,/<\/SAVE_DATAS>/p' "$table"; } > "$SEED_DIR/seed-$name-$k"
    done
    { printf '\x00'; cat "$table"; printf '\0<SAVE_V1><GROUP ID="AE_REGS">0102030405060708</GROUP></SAVE_V1>'; } \
      > "$SEED_DIR/seed-$name-v1"
  done
}

# Seeds: well-formed replies. Each seed is mode, command, expected length (LE16), reply bytes;
# see fuzz/ReplyParseFuzz.cpp for the mode and command bits.
seed_reply() {
  seed() {
    local name=$1 out="" b
    shift
    for b in "$@"; do out+="\\x$b"; done
    printf "$out" > "$SEED_DIR/seed-$name"
  }
  # A package of 8 data bytes (1 to 8) with its byte sum 36.
  local pkg="0c 00 00 00 01 02 03 04 05 06 07 08 24 00 00 00"
  local data="01 02 03 04 05 06 07 08 24 00 00 00"
  seed read-one 09 00 08 00 b0 $pkg
  seed read-three 09 00 08 00 d0 03 00 00 00 $pkg $pkg $pkg
  seed read-none 09 00 08 00 d0 00 00 00 00
  seed large-three 19 00 08 00 d0 03 00 00 00 $pkg $pkg $pkg
  seed large-cancel 99 00 08 00 d0 03 00 00 00 $pkg $pkg $pkg
  seed heartbeats 09 00 08 00 c0 c0 c0 b0 $pkg
  seed board-error 09 00 08 00 e3
  seed message 09 00 08 00 ee 62 75 73 79 00
  seed write 00 01 00 00 b0
  seed send-chunked 0a 18 00 00 b0 $pkg
  seed read-error 49 00 08 00 b0 0c 00 00 00 01 02
  seed serial-port-read 25 00 08 00 a0 b0 $data
  seed serial-link-read 05 00 08 00 00 $data
  seed serial-write 24 03 00 00 a0 b0
}

# Seeds: a small frame for each reader. The first byte picks the reader (0 YUV file, 1 RAW
# file, 2 YUV conversion, 3-5 calcCommon's YUV, RAW and bitmap readers); see
# fuzz/FrameReadFuzz.cpp. The malloc limit catches a reader that allocates for a size the
# file does not hold.
seed_frame() {
  le32() { printf '\\x%02x\\x%02x\\x%02x\\x%02x' $(($1 & 255)) $((($1 >> 8) & 255)) $((($1 >> 16) & 255)) $((($1 >> 24) & 255)); }
  head8() { local out="" v; for v in "$@"; do out+=$(le32 "$v"); done; printf "$out"; }
  { printf '\x00'; head8 16 4 16 16 0 0 3 0; head -c 96 /dev/zero; } > "$SEED_DIR/seed-yuv-sp8"
  { printf '\x00'; head8 16 4 32 32 0 1 3 0; head -c 192 /dev/zero; } > "$SEED_DIR/seed-yuv-sp10"
  { printf '\x00'; head8 16 4 16 16 0 0 1 0; head -c 96 /dev/zero; } > "$SEED_DIR/seed-yuv-planar"
  { printf '\x01'; head8 16 4 32 1 0 0 0 0; head -c 128 /dev/zero; } > "$SEED_DIR/seed-raw-10"
  { printf '\x02'; head8 16 4 20 20 0 1 3 0; head -c 120 /dev/zero; } > "$SEED_DIR/seed-convert-10"
  { printf '\x02'; head8 536878351 0 20 20 0 1 3 0; head -c 85 /dev/zero; } > "$SEED_DIR/seed-convert-10-no-lines"
  { printf '\x03\x10\x04\x00\x08\x08\x00\x00\x00'; head -c 96 /dev/zero; } > "$SEED_DIR/seed-alg-yuv"
  { printf '\x04\x10\x04\x00\x0a\x10\x00\x00\x00'; head -c 128 /dev/zero; } > "$SEED_DIR/seed-alg-raw"
  { printf '\x05\x00\x00\x00\x00\x00\x00\x00\x00'; } > "$SEED_DIR/seed-alg-bmp"
}

# Seeds: a one-camera and a two-camera calibration without H_0 for the mesh lookup tables, a
# two-camera one for the stitch meshes. The first byte picks the generation (even: mesh lookup
# tables of small cameras, with bit 1 also from complete rigs; odd: stitch
# meshes), the next four are the distance as a float (2.0 and 10.0); see
# fuzz/CalibrationLutFuzz.cpp.
seed_calibration() {
  local front="C_0:0 C_1:0 C_2:0 A_th:3.14159265359 A_ph:0 O_th:3.14159265359 O_ph:0 rho_0:0 rho_1:0 rho_2:0 L:-0.5"
  local back="C_0:0 C_1:0 C_2:30 A_th:0 A_ph:0 O_th:0 O_ph:0 rho_0:0 rho_1:0.01 rho_2:0 L:-0.5"
  local camera='Width:64 Height:48 Lens:1 Hfov:190\r\n'
  { printf "\\x02\\x00\\x00\\x00\\x40$camera"
    printf '%s H_0:20 H_1:0 H_2:-32 V_0:0 V_1:-20 V_2:-24\r\n' "$front"; } > "$SEED_DIR/seed-mesh-luts"
  { printf "\\x00\\x00\\x00\\x00\\x40$camera$camera"
    printf '%s H_0:20 H_1:0 H_2:-32 V_0:0 V_1:-20 V_2:-24\r\n' "$front"
    printf '%s H_1:0 H_2:32 V_0:0 V_1:-20 V_2:24\r\n' "$back"; } > "$SEED_DIR/seed-mesh-luts-incomplete"
  { printf '\x01\x00\x00\x20\x41Width:960 Height:720 Lens:1 Hfov:190\r\nWidth:960 Height:720 Lens:1 Hfov:190\r\n'
    printf '%s H_0:300 H_1:0 H_2:-480 V_0:0 V_1:-300 V_2:-360\r\n' "$front"
    printf '%s H_0:300 H_1:0 H_2:480 V_0:0 V_1:-300 V_2:360\r\n' "$back"; } > "$SEED_DIR/seed-region-meshes"
}

# Seeds: a two-camera project of small fisheyes for the mesh lookup tables, and two-camera
# projects of 800 x 600 fisheyes in both image-line forms for the panorama LUTs (drawn circle and
# ellipse masks). The first byte picks the reader and its generation (even: calcPanoCalib's, mesh
# lookup tables; odd: stitch_common's, panorama LUTs, bit 1 the Hugin kind, bits 3-4 the mask);
# bit 2 the small cube; see fuzz/PtguiLutFuzz.cpp. The tables are written into a folder in
# /dev/shm.
seed_ptgui() {
  local pano='p w3840 h1920 f2 v360\n'
  { printf "\\x00$pano"
    printf 'i w64 h48 f3 v190 y0 p0 r0 a0 b0 c0 d0 e0\n'
    printf 'i w64 h48 f3 v=0 y180 p0 r0 a=0 b=0 c=0 d=0 e=0\n'; } > "$SEED_DIR/seed-mesh-luts"
  { printf "\\x15$pano"
    printf 'i w800 h600 f3 v190 y0 p0 r0 a0 b-0.01 c0 d0 e0\n'
    printf 'i w800 h600 f3 v190 y180 p0 r0 a0 b-0.01 c0 d2 e-1\n'; } > "$SEED_DIR/seed-pano-luts"
  { printf "\\x0f$pano#-imgfile 800 600 cam0.jpg\n"
    printf 'o f2 v190 y0 p0 r0 a0 b0 c0 d0 e0 C0,800,0,600\n#-imgfile 800 600 cam1.jpg\n'
    printf 'o f2 v190 y180 p0 r0 a0 b0 c0 d0 e0\n'; } > "$SEED_DIR/seed-pano-luts-script"
}

case "$TARGET" in
  table | model | reply | frame | calibration | ptgui) "seed_$TARGET" ;;
  *)
    echo "unknown fuzz target '$TARGET' (table, model, reply, frame, calibration or ptgui)" >&2
    exit 2
    ;;
esac
