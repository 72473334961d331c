-- Indexes of the sale price, net cost and stock balance steps: each origin row is looked up
-- in the destination by its duplicate test, and each product's rows are read from the origin.

-- Prices of a product: the origin rows of an item in an establishment, and the duplicate test
-- (item per establishment, price type, validity day).
CREATE INDEX IDX_TPI_ITEM_EMPRESA ON SCA_TABELAPRECOITEMEMPRESA (TPI_CODIGO_ITEM, TPI_CODIGO_EMPRESA);
CREATE INDEX IDX_TPI_ITEMEMPRESA_TIPO_VAL ON SCA_TABELAPRECOITEMEMPRESA
    (TPI_CODIGO_ITEMEMPRESA, TPI_CODIGO_TIPOPRECO, TPI_DT_VALIDADE);
-- Prices of a grid: the duplicate test (grid, establishment, price type, validity day).
CREATE INDEX IDX_TPI_GRADE_EMPRESA_TIPO_VAL ON SCA_TABELAPRECOITEMEMPRESA
    (TPI_CODIGO_GRADEPRECO, TPI_CODIGO_EMPRESA, TPI_CODIGO_TIPOPRECO, TPI_DT_VALIDADE);

-- Net costs: the origin rows of an item, and the duplicate tests by item location or by grid.
CREATE INDEX IDX_HCL_ITEM ON SCA_HISTORICOCUSTOLIQUIDO (HCL_CODIGO_ITEM);
CREATE INDEX IDX_HCL_ITEMLOCAL_INCLUSAO ON SCA_HISTORICOCUSTOLIQUIDO (HCL_CODIGO_ITEMLOCAL, HCL_DT_INCLUSAO);
CREATE INDEX IDX_HCL_GRADE_LOCAL_EMPRESA ON SCA_HISTORICOCUSTOLIQUIDO
    (HCL_CODIGO_GRADEPRECO, HCL_CODIGO_LOCAL, HCL_CODIGO_EMPRESA, HCL_DT_INCLUSAO);

-- Stock balances: the origin rows of an item per establishment, and the destination row of an
-- item location and posting day.
CREATE INDEX IDX_SIE_ITEMEMPRESA_LOCAL_DATA ON SCA_SALDOITEMEMPRESA
    (SIE_CODIGO_ITEMEMPRESA, SIE_CODIGO_ITEMLOCALEMPRESA, SIE_DT_LANCAMENTO);
