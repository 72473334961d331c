-- Indexes the product merge asks for once per origin product: the matching queries on the
-- destination (patrimony number or code, barcode, description and reference), the code check
-- of the numbering, the fiscal classification lookup and, on the origin, the product's row in
-- the origin establishment.

CREATE INDEX IDX_ITE_EMPRESA_DESCRICAO ON SCA_ITEM (ITE_CODIGO_EMPRESA_MASTER, ITE_DESCRICAO);
CREATE INDEX IDX_ITE_EMPRESA_CODIGO ON SCA_ITEM (ITE_CODIGO_EMPRESA_MASTER, ITE_CODIGO_ALTERNATIVO);
CREATE INDEX IDX_CBA_EMPRESA_CODIGO ON SCA_CODIGOBARRAS (CBA_CODIGO_EMPRESA_MASTER, CBA_CODIGO);
CREATE INDEX IDX_IEM_ITEM_EMPRESA ON SCA_ITEMEMPRESA (IEM_CODIGO_ITEM, IEM_CODIGO_EMPRESA);
CREATE INDEX IDX_CLF_CLASSIFICACAO ON SCA_CLFISCAL (CLF_CLASSIFICACAO, CLF_VERSAO);
