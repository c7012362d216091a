#!/usr/bin/env bash
# Makes the certificates of the tests' TLS peers in the folder $1:
#   ca.pem                                the test CA; the tests install it as "RootCaCertsBundle.pem"
#   servidor.pem, servidor.key           signed by the CA for IP 127.0.0.1: the trusted peer
#   otro_nombre.pem, otro_nombre.key     signed by the CA for another host name: must be refused
#   no_confiable.pem, no_confiable.key   self-signed for 127.0.0.1: must be refused
# EC keys keep it fast; nothing here is a secret of anything real.
set -euo pipefail
dir=$1
mkdir -p "$dir"
cd "$dir"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

clave() { openssl genpkey -algorithm EC -pkeyopt ec_paramgen_curve:P-256 -out "$1" 2>/dev/null; }

clave "$tmp/ca.key"
openssl req -x509 -new -key "$tmp/ca.key" -out "$tmp/ca.pem" -days 3650 -subj "/CN=Ketrova Test CA" \
  -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign"

firmado() {  # name, subjectAltName
  clave "$tmp/$1.key"
  openssl req -new -key "$tmp/$1.key" -out "$tmp/$1.csr" -subj "/CN=$1"
  printf "subjectAltName=%s\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n" "$2" > "$tmp/$1.ext"
  openssl x509 -req -in "$tmp/$1.csr" -CA "$tmp/ca.pem" -CAkey "$tmp/ca.key" -CAcreateserial \
    -out "$tmp/$1.pem" -days 3650 -extfile "$tmp/$1.ext" 2>/dev/null
}
firmado servidor "IP:127.0.0.1"
firmado otro_nombre "DNS:otro.ejemplo.invalid"

clave "$tmp/no_confiable.key"
openssl req -x509 -new -key "$tmp/no_confiable.key" -out "$tmp/no_confiable.pem" -days 3650 \
  -subj "/CN=127.0.0.1" -addext "subjectAltName=IP:127.0.0.1"

cp "$tmp"/{ca.pem,servidor.pem,servidor.key,otro_nombre.pem,otro_nombre.key,no_confiable.pem,no_confiable.key} .
