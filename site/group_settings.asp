<% Set obj = Server.CreateObject("Pelko.cgroup_settings") : obj.Execcgroup_settings %><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%'page%><!--#include file="include/head.inc"--><script src="scripts/group_settings.js" defer></script>
<link rel="stylesheet" href="css/items.css">
<link rel="stylesheet" href="css/users.css">
<!--#include file="include/style.inc"-->
<!--#include file="include/header.inc"-->
<!--#include file="include/menu.inc"--><section class="panel group-panel">
<div class="list-title" style="background-color: <%%>"><h1 class="panel-title skin-text" style="font-family: <%%>; --fs: <%%>;"><%%></h1>
<p class="muted"><%%></p></div>
<div class="group-body skin-text" style="font-family: <%%>; --fs: <%%>;">
<%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%'lists%><form class="group-form" method="post" action="group_settings.asp">
<div class="group-head" style="background-color: <%%>; font-family: <%%>; --fs: <%%>; color: <%%>;"><h2 class="group-title"><%%></h2></div>
<div class="group-pick" style="background-color: <%%>; font-family: <%%>; --fs: <%%>; color: <%%>;">
<label class="group-field"><span><%%></span><select class="inputBox" name="GroupBox" data-autosubmit><%'selected group%><option value="<%%>" selected><%%></option><%'group%><option value="<%%>"><%%></option><%'groups end%></select></label>
<label class="group-field"><span><%%></span><select class="inputBox" name="StandardGroupBox"<%'disabled%> disabled<%'standard options%>><%'selected group%><option value="<%%>" selected><%%></option><%'group%><option value="<%%>"><%%></option><%'groups end%></select></label>
</div>
<div class="group-users" style="background-color: <%%>; font-family: <%%>; --fs: <%%>; color: <%%>;">
<label class="group-field"><span><%%></span><select class="inputBox user-box" name="UserBox" multiple size="8"><%'user%><option value="<%%>"><%%></option><%'users end%></select></label>
<%'move control%><div class="move-control"><%'same%><span class="move-same" aria-hidden="true">=</span><%'arrows%><span class="move-arrows"></span><%'move button%><button class="inputSubmit" type="submit" name="Assign" value="1" style="font-family: <%%>; --fs: <%%>;" data-none-chosen="<%%>"><span aria-hidden="true">&#8644;</span> <%%></button></div>
<%'group users%><label class="group-field"><span><%%></span><select class="inputBox user-box" name="GroupUserBox" multiple size="8"><%'user%><option value="<%%>"><%%></option><%'users end%></select></label>
</div>
<div class="grid-title" style="background-color: <%%>; font-family: <%%>; --fs: <%%>; color: <%%>;"><h2 class="group-title"><%%> <span class="group-name"><%%></span></h2></div>
<div class="table-wrap"><table class="rights-grid">
<thead><tr><th scope="col" style="background-color: <%%>; font-family: <%%>; --fs: <%%>; color: <%%>;"><span class="col-head"><%%></span></th><th scope="col" id="rights-col-1" style="background-color: <%%>; font-family: <%%>; --fs: <%%>; color: <%%>;"><span class="col-head"><%%></span></th><th scope="col" id="rights-col-2" style="background-color: <%%>; font-family: <%%>; --fs: <%%>; color: <%%>;"><span class="col-head"><%%></span></th><th scope="col" id="rights-col-3" style="background-color: <%%>; font-family: <%%>; --fs: <%%>; color: <%%>;"><span class="col-head"><%%></span></th><th scope="col" id="rights-col-4" style="background-color: <%%>; font-family: <%%>; --fs: <%%>; color: <%%>;"><span class="col-head"><%%></span></th><th scope="col" id="rights-col-5" style="background-color: <%%>; font-family: <%%>; --fs: <%%>; color: <%%>;"><span class="col-head"><%%></span></th></tr></thead>
<tbody>
<%%><tr><th scope="row" id="rights-row-<%%>" class="skin-text" style="background-color: <%%>; font-family: <%%>; --fs: <%%>;"><%'line break%><br><%'letter cell%></th><td class="right-cell" style="background-color: <%%>;"><%'box%><input type="checkbox" name="C<%%>_Visible" value="ON" aria-labelledby="rights-row-<%%> rights-col-1"<%'checked%> checked<%'box end%>><%'no right%><span class="no-right" aria-hidden="true">&middot;</span><%'letter cell%></td><td class="right-cell" style="background-color: <%%>;"><%'box%><input type="checkbox" name="C<%%>_View" value="ON" aria-labelledby="rights-row-<%%> rights-col-2"<%'checked%> checked<%'box end%>><%'no right%><span class="no-right" aria-hidden="true">&middot;</span><%'letter cell%></td><td class="right-cell" style="background-color: <%%>;"><%'box%><input type="checkbox" name="C<%%>_Add" value="ON" aria-labelledby="rights-row-<%%> rights-col-3"<%'checked%> checked<%'box end%>><%'no right%><span class="no-right" aria-hidden="true">&middot;</span><%'letter cell%></td><td class="right-cell" style="background-color: <%%>;"><%'box%><input type="checkbox" name="C<%%>_Edit" value="ON" aria-labelledby="rights-row-<%%> rights-col-4"<%'checked%> checked<%'box end%>><%'no right%><span class="no-right" aria-hidden="true">&middot;</span><%'letter cell%></td><td class="right-cell" style="background-color: <%%>;"><%'box%><input type="checkbox" name="C<%%>_Delete" value="ON" aria-labelledby="rights-row-<%%> rights-col-5"<%'checked%> checked<%'box end%>><%'no right%><span class="no-right" aria-hidden="true">&middot;</span><%'row end%></td></tr>
<%'grid end%></tbody></table></div>
<p class="muted rights-legend"><%%></p>
<div class="group-notes" style="background-color: <%%>; font-family: <%%>; --fs: <%%>; color: <%%>;">
<label class="notes-label" for="GroupRightNotes"><%%></label>
<textarea class="inputBox" id="GroupRightNotes" name="GroupRightNotes" rows="5"><%%></textarea>
<p class="muted"><%%></p>
</div>
<div class="group-buttons" style="font-family: <%%>; --fs: <%%>;"><%'save button%><input type="hidden" name="RightsGroup" value="<%%>"><button class="inputSubmit" type="submit" name="BenutzergruppeAnpassen" value="1"><%%></button><%'buttons end%></div>
</form>
<%'new group%><p class="group-new"><a href="dropdownboxes_add_or_edit.asp?DropDownBoxName=<%%>"><%%></a></p>
<%'after new group%></div>
</section>
<%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><!--#include file="include/footer.inc"-->