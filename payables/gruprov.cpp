#include "payables/gruprov.h"

#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmcnt.h"
#include "data/modulos.h"
#include "data/proveedores.h"
#include "ui/grilla_edicion.h"

namespace {

QString texto_gruprov(const QVariant& v) { return kv::texto_valor(v).trimmed(); }

// The four local accounts a supplier's postings withhold and owe on: judged when typed.
const QStringList kValidadasGruprov = {"GRPR_CTAPROV", "GRPR_CTARTFTE", "GRPR_CTARTIVA", "GRPR_CTARTICA"};

}  // namespace

const QStringList& Tfgruprov::cuentas_locales() {
  static const QStringList c = {"GRPR_CTAPROV", "GRPR_CTARTFTE", "GRPR_CTARTIVA", "GRPR_CTARTICA", "GRPR_CTAANTI"};
  return c;
}

const QStringList& Tfgruprov::cuentas_niif() {
  static const QStringList c = {"GRPR_CTAPROVNIIF", "GRPR_CTARFTENIIF", "GRPR_CTARIVANIIF", "GRPR_CTARICANIIF",
                                "GRPR_CTAANTINIIF"};
  return c;
}

// "Grupos acreedores": the supplier groups with the accounts of both books that a supplier of the group takes by
// default. Rows are typed in the grid and F2 applies them all at once (with the supplier windows' right), Esc drops
// what was not applied. A changed "Cta. pagar", "Cta. Retefte", "Cta. ReteIVA" or "Cta. Ret. ICA" is judged by the
// chart (a refused account empties the cell); a double click on an account column picks it from the chart of its book.
Tfgruprov::Tfgruprov(QWidget* parent)
    : CatalogoProveedor(parent, kv::ModificadoresTeclas::Ninguno, "GRUPOS_PROVEEDORES",
                        "SELECT * FROM GRUPOS_PROVEEDORES ORDER BY GRPR_COD", "GRPR_COD",
                        kv::proveedores::grabe_grupos) {
  setObjectName("fgruprov");
  setWindowTitle("Grupos acreedores");
  colocacion = kv::Colocacion::centrada(587, 282, 140, 135);
  resize(587, 282);
  TGruposprv = TTabla;
  DBGrid1->navegador()->Grabar->show();
  DBGrid1->modelo()->al_cambiar = [this](const QString& campo) { cuenta_cambiada(campo); };
  connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) {
    kv::proteger([this, i] { DBGrid1DblClick(DBGrid1->modelo()->campo_de_columna(i.column())); });
  });
}

void Tfgruprov::FormCreate() {
  abrir_tabla();
  DBGrid1->set_columnas({{"GRPR_COD", "Código"},
                         {"GRPR_NOM", "Nombre"},
                         {"GRPR_CTAPROV", "Cta. pagar"},
                         {"GRPR_CTARTFTE", "Cta. Retefte"},
                         {"GRPR_CTARTIVA", "Cta. ReteIVA"},
                         {"GRPR_CTARTICA", "Cta. Ret. ICA"},
                         {"GRPR_CTAANTI", "Cta.Anticipos"},
                         {"GRPR_CTAPROVNIIF", "Cta.pagar Niif"},
                         {"GRPR_CTARFTENIIF", "Cta.Rtfte Niif"},
                         {"GRPR_CTARIVANIIF", "Cta.RtIVA Niif"},
                         {"GRPR_CTARICANIIF", "Cta.RteICA Niif"},
                         {"GRPR_CTAANTINIIF", "Cta. Anticipo Niif"}});
  DBGrid1->setFocus();
}

void Tfgruprov::cuenta_cambiada(const QString& campo) {
  if (juzgando_ || !kValidadasGruprov.contains(campo)) return;
  const QString cuenta = texto_gruprov(TGruposprv->valor(campo));
  if (cuenta.isEmpty()) return;
  juzgando_ = true;
  struct Fin {
    bool& b;
    ~Fin() { b = false; }
  } fin{juzgando_};
  if (!fdmcnt->valide_cuenta(cuenta)) TGruposprv->set_valor(campo, QVariant());
}

void Tfgruprov::DBGrid1DblClick(const QString& campo) {
  const bool niif = cuentas_niif().contains(campo);
  if (!niif && !cuentas_locales().contains(campo)) return;
  if (TGruposprv->vacio()) return;
  DBGrid1->terminar_edicion();
  fdmcnt->cuenta_inicial.clear();
  const bool ok = kv::ejecutar_selector(niif ? "Tfcuentasniif" : "Tfcuentas", this);
  const QString cuenta = fdmcnt->cuenta_elegida;
  fdmcnt->cuenta_elegida.clear();
  fdmcnt->eleccion_niif = false;
  if (!ok) return;
  if (!TGruposprv->editando()) TGruposprv->editar();
  TGruposprv->set_valor(campo, cuenta.isEmpty() ? QVariant() : QVariant(cuenta));
}
