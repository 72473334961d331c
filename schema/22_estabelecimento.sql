-- Product per establishment, storage locations, barcodes and the catalogue maintenance:
-- the tables they read besides those of 20_produtos.sql, and the indexes of their per-product
-- queries.

-- Analytic events: the direct-application event of a product per establishment is translated
-- by its code.
CREATE TABLE SCA_EVENTOANALITICO (
    EAN_PK_EVENTOANALITICO INTEGER NOT NULL,
    EAN_CODIGO             VARCHAR(20),
    EAN_DESCRICAO          VARCHAR(60),
    CONSTRAINT PK_SCA_EVENTOANALITICO PRIMARY KEY (EAN_PK_EVENTOANALITICO)
);

-- Which subgroups belong to which group; filled from every item table after the product merge.
CREATE TABLE SCA_SUBGRUPOXGRUPO (
    SGG_CODIGO_GRUPO    INTEGER NOT NULL,
    SGG_CODIGO_SUBGRUPO INTEGER NOT NULL,
    CONSTRAINT PK_SCA_SUBGRUPOXGRUPO PRIMARY KEY (SGG_CODIGO_GRUPO, SGG_CODIGO_SUBGRUPO)
);

-- Raw materials, consumption items and purchase items: other item tables that carry a group
-- and a subgroup.
CREATE TABLE SCA_ITEMMATERIAPRIMA (
    IMP_PK_ITEMMATERIAPRIMA INTEGER NOT NULL,
    IMP_DESCRICAO           VARCHAR(50),
    IMP_CODIGO_GRUPO        INTEGER,
    IMP_CODIGO_SUBGRUPO     INTEGER,
    CONSTRAINT PK_SCA_ITEMMATERIAPRIMA PRIMARY KEY (IMP_PK_ITEMMATERIAPRIMA)
);

CREATE TABLE SCA_ITEMCONSUMO (
    ICO_PK_ITEMCONSUMO  INTEGER NOT NULL,
    ICO_DESCRICAO       VARCHAR(50),
    ICO_CODIGO_GRUPO    INTEGER,
    ICO_CODIGO_SUBGRUPO INTEGER,
    CONSTRAINT PK_SCA_ITEMCONSUMO PRIMARY KEY (ICO_PK_ITEMCONSUMO)
);

CREATE TABLE SCA_ITEMCOMPRAS (
    ITP_PK_ITEMCOMPRAS  INTEGER NOT NULL,
    ITP_DESCRICAO       VARCHAR(50),
    ITP_CODIGO_GRUPO    INTEGER,
    ITP_CODIGO_SUBGRUPO INTEGER,
    CONSTRAINT PK_SCA_ITEMCOMPRAS PRIMARY KEY (ITP_PK_ITEMCOMPRAS)
);

-- A product's row in an establishment (per-product presence check, template of the same
-- product, origin row of the product in the origin establishment).
CREATE INDEX IX_ITEMEMPRESA_ITEM_EMPRESA ON SCA_ITEMEMPRESA (IEM_CODIGO_ITEM, IEM_CODIGO_EMPRESA);

-- A product's row at a storage location (presence check), and an origin product's locations.
CREATE INDEX IX_ITEMLOCALEMPRESA_IEM_LOCAL ON SCA_ITEMLOCALEMPRESA (ILE_CODIGO_ITEMEMPRESA, ILE_CODIGO_LOCALARMAZENAMENTO);
CREATE INDEX IX_ITEMLOCALEMPRESA_ITEM ON SCA_ITEMLOCALEMPRESA (ILE_CODIGO_ITEM);

-- The barcode presence check (item + code) is answered by the primary key of SCA_CODIGOBARRAS.

-- Units are searched by code, then by description, once per product.
CREATE INDEX IX_UNIDADE_CODIGO ON SCA_UNIDADE (UNI_CODIGO);
CREATE INDEX IX_UNIDADE_DESCRICAO ON SCA_UNIDADE (UNI_DESCRICAO);

CREATE INDEX IX_EVENTOANALITICO_CODIGO ON SCA_EVENTOANALITICO (EAN_CODIGO);
