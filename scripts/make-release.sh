#!/bin/bash
# Builds a release of the program and everything the makers publish for it:
#
#   <out>/nosnik/                 the installation medium: "morwek" and "sfx/"
#                                 with "morwek_sfx.cab" (the program) and the
#                                 data archives "dane_*_sfx.cab"
#   <out>/pub/morwek_instalacja.cab   the medium packed whole (full update)
#   <out>/pub/sfx/*.cab               the program and data archives (fast update)
#   <out>/pub/morwek_manifest.txt     "wydanie" TAB the release number, then
#                                     name TAB size TAB sha256 of every archive
#   <out>/pub/morwek_manifest.sig     its Ed25519 signature, base64
#
# The program is built in a build folder of its own with the makers' public
# key and the release number built in; the manifest is signed with the private
# key file given (PEM). The release number must grow with every publication
# (by default the UTC date and time, yyyymmddHHMM): a program takes only an
# update whose release is above its own and above the last one it installed.
# The private key is only read here; it never belongs in the repository.
#
# Make a key pair (once, outside the repository):
#   openssl genpkey -algorithm ed25519 -out klucz_prywatny.pem
#   openssl pkey -in klucz_prywatny.pem -pubout -outform DER | tail -c 32 | base64
set -euo pipefail

usage() {
    cat <<USAGE
Użycie: $0 --klucz-publiczny KLUCZ --klucz-prywatny PLIK.pem --wynik FOLDER [--wydanie NUMER] [--build FOLDER]

  --klucz-publiczny  klucz publiczny Ed25519 autorów (base64 lub hex, 32 bajty)
  --klucz-prywatny   plik PEM z kluczem prywatnym, którym podpisuje się manifest
  --wynik            folder, w którym powstaną nośnik instalacyjny i drzewo aktualizacji
  --wydanie          numer wydania, rosnący z każdą publikacją (domyślnie data i godzina UTC: rrrrmmddGGMM)
  --build            folder kompilacji wydania (domyślnie build-release/ w repozytorium)
USAGE
    exit 2
}

root="$(cd "$(dirname "$0")/.." && pwd)"
public_key="" private_key="" out="" build="$root/build-release" release="$(date -u +%Y%m%d%H%M)"
while [ $# -gt 0 ]; do
    case "$1" in
        --klucz-publiczny|--public-key) public_key="${2:-}"; shift 2 ;;
        --klucz-prywatny|--private-key) private_key="${2:-}"; shift 2 ;;
        --wynik|--out) out="${2:-}"; shift 2 ;;
        --wydanie|--release) release="${2:-}"; shift 2 ;;
        --build) build="${2:-}"; shift 2 ;;
        -h|--help) usage ;;
        *) echo "Nieznany parametr: $1" >&2; usage ;;
    esac
done
[ -n "$public_key" ] && [ -n "$private_key" ] && [ -n "$out" ] || usage
[ -r "$private_key" ] || { echo "Nie mogę odczytać klucza prywatnego: $private_key" >&2; exit 1; }
[[ "$release" =~ ^[1-9][0-9]{0,17}$ ]] || { echo "Numer wydania to liczba całkowita dodatnia (do 18 cyfr): $release" >&2; exit 1; }
for tool in gcab openssl sha256sum cmake ninja iconv; do
    command -v "$tool" >/dev/null || { echo "Brak programu $tool (scripts/packages.txt)" >&2; exit 1; }
done

# The private key must match the public key that goes into the program.
derived="$(openssl pkey -in "$private_key" -pubout -outform DER | tail -c 32 | base64)"
given_hex="$(echo -n "$public_key" | tr -d '[:space:]')"
if [[ ${#given_hex} -eq 64 && "$given_hex" =~ ^[0-9a-fA-F]+$ ]]; then
    given="$(echo -n "$given_hex" | xxd -r -p | base64)"
else
    given="$given_hex"
fi
[ "$derived" = "$given" ] || { echo "Klucz prywatny nie pasuje do klucza publicznego." >&2; exit 1; }

# ---- The program, with the key built in ------------------------------------------
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" \
    -DMORWEK_BUILD_TESTS=OFF -DMORWEK_BUILD_BENCH=OFF -DMORWEK_SHARED_LIBS=OFF \
    -DMORWEK_UPDATE_PUBLIC_KEY="$public_key" -DMORWEK_RELEASE="$release" >/dev/null
cmake --build "$build" --target morwek -- ${NINJA_ARGS:-}
exe="$(find "$build" -maxdepth 2 -type f -name morwek -perm -u+x | head -n 1)"
[ -n "$exe" ] || { echo "Nie znalazłem zbudowanego programu w $build" >&2; exit 1; }

# ---- The archives ----------------------------------------------------------------------
out="$(mkdir -p "$out" && cd "$out" && pwd)"
medium="$out/nosnik"
rm -rf "$medium" "$out/pub"
mkdir -p "$medium/sfx" "$out/pub/sfx"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# pack <archive> <files…>: the files by their bare names (nothing when none).
pack() {
    local archive="$1"; shift
    [ $# -gt 0 ] || return 0
    local stage="$work/$(basename "$archive" .cab)"
    mkdir -p "$stage"
    cp "$@" "$stage/"
    (cd "$stage" && gcab --create --zip "$archive" *)
}

# The debug sections stay behind: the published program is stripped.
install -m 0755 -s "$exe" "$medium/morwek"
pack "$medium/sfx/morwek_sfx.cab" "$medium/morwek"
shopt -s nullglob
pack "$medium/sfx/dane_css_sfx.cab" "$root"/resources/styles/*.css
pack "$medium/sfx/dane_txt_sfx.cab" "$root"/resources/*.txt
# The printout templates go out as the program itself installs them: in
# Windows-1250 (it reads them so) and under their names in the program folder
# (a few carry Polish letters there; printing/PrintTemplates.cpp lists them).
# A template shipped otherwise would stop the program installing its own and
# print with broken letters.
templates="$work/templates"
mkdir -p "$templates"
for file in "$root"/resources/templates/*.vqx; do
    base="$(basename "$file")"
    name="$(sed -n "s/^ *{\"$base\", u\"\([^\"]*\)\"},\$/\1/p" "$root/printing/PrintTemplates.cpp")"
    iconv -f UTF-8 -t CP1250 "$file" > "$templates/${name:-$base}" ||
        { echo "Wzorzec $base zawiera znaki spoza Windows-1250" >&2; exit 1; }
done
pack "$medium/sfx/dane_wzorce_sfx.cab" "$templates"/*.vqx "$root"/resources/forms/*.vqx
shopt -u nullglob

# The medium packed whole, keeping its "sfx/" folder.
(cd "$medium" && gcab --create --zip "$out/pub/morwek_instalacja.cab" morwek sfx/*.cab)
cp "$medium"/sfx/*.cab "$out/pub/sfx/"

# ---- The signed manifest -----------------------------------------------------------
manifest="$out/pub/morwek_manifest.txt"
printf 'wydanie\t%s\n' "$release" > "$manifest"
for file in "$out/pub/morwek_instalacja.cab" "$out"/pub/sfx/*.cab; do
    printf '%s\t%s\t%s\n' "$(basename "$file")" "$(stat -c %s "$file")" \
        "$(sha256sum "$file" | cut -d' ' -f1)" >> "$manifest"
done
openssl pkeyutl -sign -inkey "$private_key" -rawin -in "$manifest" | base64 -w0 > "$out/pub/morwek_manifest.sig"
# The signature is checked here as the program will check it.
openssl pkey -in "$private_key" -pubout -out "$work/public.pem"
openssl pkeyutl -verify -pubin -inkey "$work/public.pem" -rawin -in "$manifest" \
    -sigfile <(base64 -d "$out/pub/morwek_manifest.sig") >/dev/null

echo "Nośnik instalacyjny: $medium"
echo "Drzewo aktualizacji: $out/pub"
cat "$manifest"
