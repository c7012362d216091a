#include "ui/enlace.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QLineEdit>

#include "data/dataset.h"
#include "data/decimal.h"
#include "data/dm.h"
#include "data/fb.h"
#include "platform/dialogos.h"
#include "ui/construir.h"
#include "ui/ventana.h"

namespace kv {

namespace {

bool es_entero_enlace(int tipo) {
  return tipo == QMetaType::Int || tipo == QMetaType::LongLong || tipo == QMetaType::Short || tipo == QMetaType::UInt;
}

}  // namespace

Enlaces::Enlaces(ClientDataSet* ds, QObject* padre) : QObject(padre), ds_(ds) {
  // A row opened, posted or cancelled anew: what was typed and not written belongs to the row that went.
  connect(ds_, &ClientDataSet::estructura_cambiada, this, [this] {
    for (auto& e : enlaces_) e.sucio = false;
    mostrar();
  });
  connect(ds_, &ClientDataSet::fila_cambiada, this, [this] { mostrar(); });
  connect(ds_, &ClientDataSet::posicion_cambiada, this, [this] { mostrar(); });
}

Enlaces::Enlace* Enlaces::buscar(QWidget* control) {
  for (auto& e : enlaces_)
    if (e.control == control) return &e;
  return nullptr;
}

bool Enlaces::editable() {
  if (!ds_->activo() || ds_->vacio()) return false;
  if (!ds_->editando()) {
    ds_->editar();
    if (al_editar) al_editar();
  }
  return true;
}

void Enlaces::cambiado(const QString& campo) {
  if (al_cambiar) al_cambiar(campo);
}

void Enlaces::campo(QLineEdit* e, const QString& campo) {
  enlaces_.push_back({Tipo::Campo, e, campo});
  connect(e, &QLineEdit::textEdited, this, [this, e] {
    proteger([this, e] {
      Enlace* en = buscar(e);
      if (!en || !editable()) return;
      en->sucio = true;
    });
  });
  connect(e, &QLineEdit::editingFinished, this, [this, e] {
    // The field losing the keys to the refusal's own message, or to the move under way, is no second leaving of
    // the text refused.
    if (rechazo_.en_curso(e)) return;
    proteger([this, e] {
      Enlace* en = buscar(e);
      if (en && en->sucio) escribir(*en);
    });
  });
  mostrar(enlaces_.back());
}

void Enlaces::clase_monto(QLineEdit* e, ClaseMonto clase) {
  if (Enlace* en = buscar(e)) en->clase = clase;
}

void Enlaces::casilla(QCheckBox* c, const QString& campo) {
  enlaces_.push_back({Tipo::Casilla, c, campo});
  connect(c, &QCheckBox::clicked, this, [this, c](bool marcada) {
    proteger([this, c, marcada] {
      Enlace* en = buscar(c);
      if (!en) return;
      if (!editable()) {
        mostrar(*en);
        return;
      }
      ds_->set_valor(en->campo, marcada ? "S" : "N");
      cambiado(en->campo);
    });
  });
  mostrar(enlaces_.back());
}

void Enlaces::lista(QComboBox* c, const QString& campo, const QList<std::pair<QVariant, QString>>& valores) {
  Enlace en{Tipo::Lista, c, campo};
  en.valores = valores;
  enlaces_.push_back(en);
  llenar(enlaces_.back());
  connect(c, &QComboBox::activated, this, [this, c](int i) {
    proteger([this, c, i] {
      Enlace* en = buscar(c);
      if (!en) return;
      if (!editable() || i < 0) {
        mostrar(*en);
        return;
      }
      QVariant v = c->itemData(i);
      if (ds_->valor(en->campo) != v || ds_->es_nulo(en->campo) != v.isNull()) {
        ds_->set_valor(en->campo, v);
        cambiado(en->campo);
      }
    });
  });
}

void Enlaces::lista(QComboBox* c, const QString& campo, ClientDataSet* fuente, const QString& clave,
                    std::function<QString(const ClientDataSet&, int)> texto) {
  lista(c, campo, {});
  Enlace* en = buscar(c);
  en->fuente = fuente;
  en->clave = clave;
  en->texto = std::move(texto);
  llenar(*en);
}

void Enlaces::llenar(Enlace& e) {
  auto* c = static_cast<QComboBox*>(e.control);
  if (e.fuente) {
    e.valores.clear();
    if (e.fuente->activo())
      for (int i = 0; i < e.fuente->registros(); ++i)
        e.valores.append({e.fuente->valor(i, e.clave), e.texto(*e.fuente, i)});
  }
  bool antes = mostrando_;
  mostrando_ = true;
  c->clear();
  for (const auto& [valor, titulo] : e.valores) c->addItem(titulo, valor);
  mostrando_ = antes;
  mostrar(e);
}

void Enlaces::recargar(QComboBox* c) {
  if (Enlace* e = buscar(c)) llenar(*e);
}

void Enlaces::cambiar_valores(QComboBox* c, const QList<std::pair<QVariant, QString>>& valores) {
  if (Enlace* e = buscar(c)) {
    e->valores = valores;
    llenar(*e);
  }
}

void Enlaces::mostrar() {
  for (auto& e : enlaces_) mostrar(e);
}

void Enlaces::mostrar(Enlace& e) {
  const bool hay = ds_->activo() && !ds_->vacio();
  QVariant v = hay ? ds_->valor(e.campo) : QVariant();
  switch (e.tipo) {
    case Tipo::Campo: {
      auto* l = static_cast<QLineEdit*>(e.control);
      // What the user is typing stays until it is written.
      if (e.sucio) return;
      QString t = texto_valor(v);
      if (l->text() != t) l->setText(t);
      return;
    }
    case Tipo::Casilla:
      static_cast<QCheckBox*>(e.control)->setChecked(v.toString() == "S");
      return;
    case Tipo::Lista: {
      auto* c = static_cast<QComboBox*>(e.control);
      int i = -1;
      for (int k = 0; k < c->count() && i < 0; ++k) {
        QVariant d = c->itemData(k);
        if (v.isNull() ? d.isNull() : !d.isNull() && d.toString().trimmed() == v.toString().trimmed()) i = k;
      }
      c->setCurrentIndex(i);
      return;
    }
  }
}

// The caption the user reads beside the control: its form label, else the label just before it on its row, else
// the field's own title.
QString Enlaces::titulo(const Enlace& e) const {
  if (const QString r = ui::rotulo_de(e.control); !r.isEmpty()) return r;
  const Campo* f = ds_->buscar_campo(e.campo);
  if (f && !f->titulo.isEmpty() && f->titulo != e.campo) return f->titulo;
  return fdm ? fdm->nombre_campo(e.campo) : e.campo;
}

// What the control holds as a value of its field's type; empty, and `rechazo` told, when the text is none.
QVariant Enlaces::valor(const Enlace& e, QString& rechazo) const {
  const QString t = static_cast<QLineEdit*>(e.control)->text().trimmed();
  // An emptied field is no value: a required one is then refused at the save, never stored blank.
  if (t.isEmpty()) return {};
  const Campo* c = ds_->buscar_campo(e.campo);
  if (!c) return t;
  if (es_entero_enlace(c->tipo)) {
    const LecturaMonto l = lea_entero_campo(e.clase, titulo(e), t);
    if (l.valor) return qlonglong(l.valor->entero());
    rechazo = l.rechazo;
  } else if (c->tipo == qMetaTypeId<Decimal>()) {
    const LecturaMonto l = lea_monto_campo(e.clase, titulo(e), t);
    if (l.valor) return QVariant::fromValue(*l.valor);
    rechazo = l.rechazo;
  } else if (c->tipo == QMetaType::QDate) {
    const QDate d = QDate::fromString(t, "yyyy/MM/dd");
    if (d.isValid()) return d;
    rechazo = QString("'%1' no es una fecha válida (aaaa/mm/dd) para el campo %2").arg(t, titulo(e));
  } else if (c->tipo == QMetaType::QString && c->longitud > 0 && t.size() > c->longitud) {
    rechazo = QString("El texto \"%1\" es demasiado largo para el campo %2 (máximo %3 caracteres).")
                  .arg(t, titulo(e))
                  .arg(c->longitud);
  } else {
    return static_cast<QLineEdit*>(e.control)->text();
  }
  return {};
}

bool Enlaces::escribir(Enlace& e) {
  auto* l = static_cast<QLineEdit*>(e.control);
  if (!editable()) {
    e.sucio = false;
    mostrar(e);
    return true;
  }
  QString rechazo;
  const QVariant v = valor(e, rechazo);
  if (!rechazo.isEmpty()) {
    // Told once, and the field keeps the keys and the text to be mended; nothing of it goes into the row.
    rechazo_.rechace(this, l, rechazo);
    return false;
  }
  ds_->set_valor(e.campo, v);
  e.sucio = false;
  mostrar(e);
  cambiado(e.campo);
  return true;
}

void Enlaces::escribir() {
  for (auto& e : enlaces_) {
    if (e.tipo != Tipo::Campo || !e.sucio) continue;
    // A text refused as the action moved the keys away is told once: the action ends all the same.
    if (rechazo_.en_curso(static_cast<QLineEdit*>(e.control))) throw Abortar();
    if (!escribir(e)) throw Abortar();
  }
}

bool Enlaces::enfocar(const QString& campo) {
  for (const auto& e : enlaces_)
    if (e.campo == campo) {
      ui::enfocar(e.control);
      return true;
    }
  return false;
}

bool Enlaces::pendiente() const {
  for (const auto& e : enlaces_)
    if (e.sucio) return true;
  return false;
}

QVariantList Enlaces::valores() const {
  QVariantList r;
  if (!ds_->activo() || ds_->vacio()) return r;
  for (int i = 0; i < ds_->campos(); ++i)
    if (!ds_->campo(i).calculado) r << ds_->valor(ds_->campo(i).nombre);
  return r;
}

void Enlaces::marcar_guardado() { guardado_ = valores(); }

bool Enlaces::cambiado() const {
  if (pendiente()) return true;
  if (!guardado_) return false;
  const QVariantList ahora = valores();
  if (ahora.size() != guardado_->size()) return true;
  // A value read as empty text and one left null are the same to the user.
  for (int i = 0; i < ahora.size(); ++i)
    if (ahora[i] != (*guardado_)[i] && !(texto_valor(ahora[i]).isEmpty() && texto_valor((*guardado_)[i]).isEmpty()))
      return true;
  return false;
}

}  // namespace kv
