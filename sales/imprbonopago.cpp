#include "sales/imprbonopago.h"

#include <QLabel>
#include <QPushButton>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmfact.h"
#include "data/fb.h"
#include "printing/textos_formato.h"
#include "ui/construir.h"
#include "ui/ventana.h"

using namespace kv::impresion;

namespace {
constexpr int kTipoBono = 69;
}

// The print of a payment voucher (type 69): an amount numbered with a prefix, issued for a sales return or an invoice,
// printed in one walk of its layout (type 69 and the voucher's prefix): no detail, no closing pass, no page break; the
// amount prints even when it is zero. The sales-return print opens it after the return.
Tfimprbonopago::Tfimprbonopago(QWidget* padre) : VentanaImpresion(padre) {
  setObjectName("fimprbonopago");
  setWindowTitle("Imprimir Bono pago");
  CImprbono = new kv::ClientDataSet("CImprbono", this);
  using namespace kv::ui;
  construir(this, columna({
                      etiqueta(Label1, "Label1", "Prepare la impresora y presione Imprimir para generar la nota"),
                      fila({boton(botongrabar, "botongrabar", "F2:Imprimir"), boton(SBSalir, "SBSalir", "Esc:Salir")}),
                  }));
  kv::al_pulsar(botongrabar, [this] { botongrabarClick(); });
  kv::al_pulsar(SBSalir, [this] { SBSalirClick(); });
  usar_esquema(Esquema::Corto);
  // Only F2, F4 and Esc: the voucher has no Enter key.
  teclas->quitar(Qt::Key_Return);
  teclas->quitar(Qt::Key_Enter);
  colocar_centrada(360, 163, 80, 80);
  tipo_documento = kTipoBono;
}

bool Tfimprbonopago::FormCreate() {
  id_bono = fdmfact->id_bono_impr;
  id_documento = id_bono.toLongLong();
  fdm->ConfigurarProviders(this);
  previsualizar = configuracion_impresion(fdm->modulo, "GENERAL", "PREVISUALIZAR IMPRESION DE DOCUMENTOS", "NO");
  CImprbono->set_conexion(&fdm->Ketrova);
  CImprbono->set_sql("SELECT * FROM BONOS_PAGO WHERE BOPA_ID = ?");
  CImprbono->set_parametros({id_documento});
  CImprbono->abrir();
  fdmfact->id_bono_impr.clear();
  return true;
}

QString Tfimprbonopago::texto(const char* columna) const {
  if (CImprbono->vacio()) return {};
  return kv::texto_valor(CImprbono->valor(0, columna)).trimmed();
}

ValorItem Tfimprbonopago::item(const QString& d) {
  const auto texto_o_nada = &ValorItem::texto_o_nada;
  const QDate fecha = CImprbono->vacio() ? QDate() : CImprbono->valor(0, "BOPA_FECHA").toDate();
  const kv::Decimal monto = CImprbono->vacio() ? kv::Decimal() : kv::decimal_de(CImprbono->valor(0, "BOPA_MONTO"));
  if (d == "PREFIJO") return texto_o_nada(texto("BOPA_PREF"));
  if (d == "NUMERO") return texto_o_nada(texto("BOPA_NUMERO"));
  if (d == "NUMERO BARRAS") return ValorItem::texto("*" + texto("BOPA_NUMERO") + "*");
  if (d == "FECHA") return fecha.isValid() ? ValorItem::texto(fecha.toString("yyyy/MM/dd")) : ValorItem::nada();
  if (d == "FECHA LETRAS") return fecha.isValid() ? ValorItem::texto(fecha_letras(fecha)) : ValorItem::nada();
  // Zero is printed too: a voucher shows its amount whatever it is.
  if (d == "MONTO") return ValorItem::numero(monto, true);
  if (d == "MONTO LETRAS") return texto_o_nada(fdm->numero_a_letras(monto));
  if (d == "NUMERO FACTURA") {
    const bool devolucion = texto("BOPA_TIPOREF") == "33";
    const QString sql = devolucion
                            ? "SELECT TRIM(PREF_PRE) || TRIM(DEVT_NUMERO) FROM DEVOLUCIONES_VENTAS WHERE DEVT_ID = ?"
                            : "SELECT TRIM(PREF_PRE) || TRIM(FACT_NUMERO) FROM FACTURAS WHERE FACT_ID = ?";
    return texto_o_nada(
        kv::texto_valor(kv::valor_unico(fdm->Ketrova, sql, {texto("BOPA_FACTURA").toLongLong()})).trimmed());
  }
  if (d == "HORA REGISTRO") {
    const std::optional<RegistroAuditoria> a = registro_auditoria(kTipoBono, id_documento);
    return a && a->hora.isValid() ? ValorItem::texto(a->hora.toString("HH:mm:ss").left(8)) : ValorItem::nada();
  }
  return item_comun(d);
}

void Tfimprbonopago::imprimir() {
  // The voucher's own prefix only: no general layout.
  DatosImpresion d;
  d.encabezado = [this](const QString& dato) { return item(dato); };
  Variante v;
  v.numero = FormaNumero::VacioOmitido;
  imprimir_un_pase(cargar_formato(fdm->Ketrova, kTipoBono, texto("BOPA_PREF")),
                   "Bono de pago No. " + texto("BOPA_PREF") + texto("BOPA_NUMERO"), std::move(d), v);
}
