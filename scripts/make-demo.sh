#!/usr/bin/env bash
# Creates the demo installation in DIR, for company 001, opened embedded:
#
#   make-demo.sh DIR [TEMPLATE_DIR]
#
#   DIR/datos/general.fdb        from TEMPLATE_DIR/general-demo.fdb
#   DIR/datos/001/ketrova.fdb    from TEMPLATE_DIR/company-demo.fdb
#   DIR/datos/002/ketrova.fdb    the group's second company, another copy of
#                                company-demo.fdb without 001's own inventory
#                                entries and issues (db/demo/existencias.sql):
#                                company 001 copies its invoices and their
#                                stock movements into it
#   DIR/datos/003/ketrova.fdb    the group's third company, a copy of
#                                company-demo.fdb: with 002 it receives
#                                company 001's master data (the prices of a
#                                price revision) and its purchase invoices
#                                and returns
#                                ("Replica Cmp", "Replica Dev"); as the
#                                related supplier it receives company 001's
#                                purchase orders as customer orders
#   DIR/SERVIDORES.cfg           one line: DIR (a local folder: the program
#                                opens DIR/datos/general.fdb in-process)
#   DIR/impresoras.cfg           printer code, comma, printer name
#   DIR/conexion.cfg             database location for replica connections
#   DIR/contabilidad/Reportes/comprobantes.rav
#                                the stored report of the voucher print
#   DIR/contabilidad/Reportes/catalogos.rav
#                                the stored report of the asset catalogue
#   DIR/facturacion/Reportes/vendedores.rav
#                                the salespeople's points and targets reports
#   DIR/importacion/reportes/factpro.rav
#                                the import invoice print's template
#
# TEMPLATE_DIR defaults to build/db of the source tree (the output of the
# kv_templates target). Nothing that already exists is overwritten: an
# existing database or file is left as it is. The text files end their lines
# with CR LF, as the program reads them.
#
# Log in as CAJERO (cashier) or ADMIN (administrator), company 001; the
# embedded engine does not check the password. To serve the same folder
# through a Firebird server, the folder must belong to the user firebird and
# SERVIDORES.cfg needs a line "127.0.0.1:DIR".
set -euo pipefail

dir=${1:?uso: make-demo.sh DIR [DIRECTORIO_PLANTILLAS]}
templates=${2:-$(cd -- "$(dirname -- "$0")/.." && pwd)/build/db}
GFIX=${GFIX:-gfix}
ISQL=${ISQL:-isql-fb}

for f in general-demo.fdb company-demo.fdb; do
  [[ -f $templates/$f ]] || {
    echo "make-demo: falta $templates/$f (compile el objetivo kv_templates)" >&2
    exit 1
  }
done

mkdir -p -- "$dir/datos/001" "$dir/datos/002" "$dir/datos/003"
# The pickup folder of the demo's electronic invoices handed over as text files (the demo's configuration
# "UBICACION DEL ARCHIVO DE TEXTO PARA FACTURA ELECTRONICA" is "recogida_fe").
mkdir -p -- "$dir/recogida_fe"
dir=$(cd -- "$dir" && pwd)

pending=""
trap 'rm -f -- "$pending"' EXIT

# Copies the template beside the target and links it into place: the link
# fails when the target exists, so a database is never replaced.
install_db() {
  local src=$1 dst=$2
  if [[ -e $dst ]]; then
    echo "make-demo: ya existe $dst; no se modifica"
    return
  fi
  pending=$(mktemp "$(dirname -- "$dst")/.demo.XXXXXX")
  cp -- "$src" "$pending"
  chmod 0660 -- "$pending"
  # a real installation keeps forced writes on (the templates have them off)
  "$GFIX" -write sync -user SYSDBA "$pending" >/dev/null
  if ln -- "$pending" "$dst" 2>/dev/null; then
    echo "make-demo: creada $dst"
    creada="$dst"
  else
    echo "make-demo: ya existe $dst; no se modifica"
  fi
  rm -f -- "$pending"
  pending=""
}

write_file() {
  local dst=$1 text=$2
  if [[ -e $dst ]]; then
    echo "make-demo: ya existe $dst; no se modifica"
    return
  fi
  printf '%s' "$text" >"$dst"
  echo "make-demo: creado $dst"
}

creada=""
install_db "$templates/general-demo.fdb" "$dir/datos/general.fdb"
install_db "$templates/company-demo.fdb" "$dir/datos/001/ketrova.fdb"
# The day's documents (receipts, a deposit, a note) dated the day the installation is made, signed below by the
# demo's users like every other row of the demo (db/demo/company_usuarios.sql).
if [[ $creada == "$dir/datos/001/ketrova.fdb" ]]; then
  "$ISQL" -user SYSDBA -q -b -i "$(cd -- "$(dirname -- "$0")/.." && pwd)/db/demo/hoy.sql" "$creada" >/dev/null
  echo "make-demo: documentos del día en $creada"
fi

# The second company; company 001's invoice copies name the folder it lives in.
creada_001=$creada
creada=""
install_db "$templates/company-demo.fdb" "$dir/datos/002/ketrova.fdb"
# The stock company keeps none of company 001's own inventory documents: "Replica Inv" brings their copies.
if [[ $creada == "$dir/datos/002/ketrova.fdb" ]]; then
  "$ISQL" -user SYSDBA -q -b -i "$(cd -- "$(dirname -- "$0")/.." && pwd)/db/demo/existencias.sql" "$creada" >/dev/null
fi
creada_002=$creada
# The third company, which receives copies of the purchase documents only.
install_db "$templates/company-demo.fdb" "$dir/datos/003/ketrova.fdb"
if [[ $creada_001 == "$dir/datos/001/ketrova.fdb" ]]; then
  ubicacion=${dir//\'/\'\'}
  # 002 and 003 are also the group's replicas of master data: a price revision writes its new prices into them.
  printf "UPDATE REPLICA_VENTAS SET RPVE_SERVIDOR = '%s';\nUPDATE REPLICA_COMPRAS SET RPCM_SERVIDOR = '%s';\n%s\n%s\nCOMMIT;\n" \
    "$ubicacion" "$ubicacion" \
    "INSERT INTO REPLICA_COMPANIA (RPCO_COD, RPCP_NOMBRE, RPCO_SERVIDOR, RPCO_ACTIVA) VALUES ('002', 'COMPANIA DE EXISTENCIAS', '$ubicacion', 'S'); INSERT INTO REPLICA_COMPANIA (RPCO_COD, RPCP_NOMBRE, RPCO_SERVIDOR, RPCO_ACTIVA) VALUES ('003', 'COMPANIA RELACIONADA', '$ubicacion', 'S'); UPDATE CONFIGURACION SET CONF_VALOR = 'SI' WHERE CONF_MODULO = 'INVENTARIO' AND CONF_CATEGORIA = 'ARTICULOS' AND CONF_PROPIEDAD = 'REPLICAR CAMBIOS EN ARTICULOS';" \
    "UPDATE PROVEEDORES SET PROV_SERVIDOR = '$ubicacion/datos/003/ketrova.fdb' WHERE TERC_NIT = (SELECT CONF_VALOR FROM CONFIGURACION WHERE CONF_MODULO = 'COMPRAS' AND CONF_CATEGORIA = 'ORDENES' AND CONF_PROPIEDAD = 'TERCERO PARA REPLICAR ORDEN DE COMPRA COMO PEDIDO EN COMPANIA RELACIONADA');" |
    "$ISQL" -user SYSDBA -q -b "$creada_001" >/dev/null
fi
# What the lines above wrote as the engine's account (the day's documents, the suppliers' audit rows, company
# 002's stock) is signed by the demo's users, as every other row of the demo.
for creada_usuarios in "$creada_001" "$creada_002"; do
  if [[ $creada_usuarios == "$dir/datos/001/ketrova.fdb" || $creada_usuarios == "$dir/datos/002/ketrova.fdb" ]]; then
    "$ISQL" -user SYSDBA -q -b -i "$(cd -- "$(dirname -- "$0")/.." && pwd)/db/demo/company_usuarios.sql" \
      "$creada_usuarios" >/dev/null
  fi
done

write_file "$dir/SERVIDORES.cfg" "$dir"$'\r\n'
write_file "$dir/impresoras.cfg" "1,recibos"$'\r\n'"2,facturas"$'\r\n'
write_file "$dir/conexion.cfg" "$dir"$'\r\n'

# The stored reports: the voucher print's for voucher types not printed on a layout, and the asset catalogue's.
mkdir -p -- "$dir/contabilidad/Reportes"
write_file "$dir/contabilidad/Reportes/comprobantes.rav" "$(cat -- "$(cd -- "$(dirname -- "$0")/.." && pwd)/db/demo/comprobantes.rav")"
write_file "$dir/contabilidad/Reportes/catalogos.rav" "$(cat -- "$(cd -- "$(dirname -- "$0")/.." && pwd)/db/demo/catalogos.rav")"
# The salespeople's reports: points ("Puntosvend") and target compliance ("Metaventas").
mkdir -p -- "$dir/facturacion/Reportes"
write_file "$dir/facturacion/Reportes/vendedores.rav" "$(cat -- "$(cd -- "$(dirname -- "$0")/.." && pwd)/db/demo/vendedores.rav")"
# The import invoice print's template.
mkdir -p -- "$dir/importacion/reportes"
write_file "$dir/importacion/reportes/factpro.rav" "$(cat -- "$(cd -- "$(dirname -- "$0")/.." && pwd)/db/demo/factpro.rav")"
