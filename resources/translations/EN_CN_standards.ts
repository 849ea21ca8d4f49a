<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>MWAnalyzeToolFrame</name>
    <message>
        <source>Frame</source>
        <translation>框架</translation>
    </message>
    <message>
        <source>Mol.W Analy</source>
        <translation>分子量分析</translation>
    </message>
    <message>
        <source>Standard</source>
        <translation>标准</translation>
    </message>
    <message>
        <source>Choose</source>
        <translation>选择</translation>
    </message>
    <message>
        <source>Regression Method</source>
        <translation>回归方法</translation>
    </message>
    <message>
        <source>Log-linear fit</source>
        <translation>对数线性拟合</translation>
    </message>
    <message>
        <source>Log piecewise linear</source>
        <translation>对数分段线性</translation>
    </message>
</context>
<context>
    <name>SettingDialog</name>
    <message>
        <source>Dialog</source>
        <translation>对话框</translation>
    </message>
    <message>
        <source>Theme setting</source>
        <translation>主题设置</translation>
    </message>
    <message>
        <source>Classic blue</source>
        <translation>经典蓝</translation>
    </message>
    <message>
        <source>Eyeshield green</source>
        <translation>护眼绿</translation>
    </message>
    <message>
        <source>Language setting</source>
        <translation>语言设置</translation>
    </message>
    <message>
        <source>User Manual</source>
        <translation>用户手册</translation>
    </message>
    <message>
        <source>About</source>
        <translation>关于</translation>
    </message>
    <message>
        <source>Setting</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>Version: %1</source>
        <translation>版本：%1</translation>
    </message>
    <message>
        <source>Copyright (C) corvane. All rights reserved.</source>
        <translation>版权所有 (C) corvane。保留所有权利。</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>Open user manual failed. Please make sure a PDF viewer is installed.</source>
        <translation>打开用户手册失败，请确认已安装 PDF 阅读器。</translation>
    </message>
</context>
<context>
    <name>StandardDialog</name>
    <message>
        <source>Dialog</source>
        <translation>对话框</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>名称：</translation>
    </message>
    <message>
        <source>Type:</source>
        <translation>类型：</translation>
    </message>
    <message>
        <source>Unit:</source>
        <translation>单位：</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>数值</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>添加</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>编辑</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>New Standard</source>
        <translation>新标准</translation>
    </message>
    <message>
        <source>_Copy</source>
        <translation>_副本</translation>
    </message>
    <message>
        <source>The standard name cannot be empty.</source>
        <translation>标准名称不能为空。</translation>
    </message>
    <message>
        <source>The standard name already exists.</source>
        <translation>标准名称已存在。</translation>
    </message>
    <message>
        <source>The standard value cannot be empty.</source>
        <translation>标准数值不能为空。</translation>
    </message>
    <message>
        <source>The standard could not be saved.</source>
        <translation>无法保存该标准。</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>Add Standard</source>
        <translation>添加标准</translation>
    </message>
    <message>
        <source>Copy Standard</source>
        <translation>复制标准</translation>
    </message>
    <message>
        <source>Edit Standard</source>
        <translation>编辑标准</translation>
    </message>
</context>
<context>
    <name>StandardManageDialog</name>
    <message>
        <source>Dialog</source>
        <translation>对话框</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>名称</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>类型</translation>
    </message>
    <message>
        <source>Unit</source>
        <translation>单位</translation>
    </message>
    <message>
        <source>Uuid</source>
        <translation>Uuid</translation>
    </message>
    <message>
        <source>New</source>
        <translation>新建</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>复制</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>编辑</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>This will delete the standard.
Do you want to continue?</source>
        <translation>此操作将删除该标准。
是否继续？</translation>
    </message>
    <message>
        <source>Standard</source>
        <translation>标准</translation>
    </message>
</context>
<context>
    <name>ValueDialog</name>
    <message>
        <source>Dialog</source>
        <translation>对话框</translation>
    </message>
    <message>
        <source>Value:</source>
        <translation>数值：</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Add Value</source>
        <translation>添加数值</translation>
    </message>
    <message>
        <source>Edit Value</source>
        <translation>编辑数值</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>The value must be a number greater than 0.</source>
        <translation>数值必须是大于 0 的数字。</translation>
    </message>
</context>
</TS>
