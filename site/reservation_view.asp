<% Set obj = Server.CreateObject("Pelko.creservation_view") : obj.Execcreservation_view %><%'1%><%'2%><%'3%><%'4%><%'5%><%'6%><%'7%><%'8%><%'guard%><%'10%><%'script texts%><!--list-texts
<%'12%>
<%'13%>
-->
<%'14%><!--#include file="include/head.inc"--><!--#include file="include/style.inc"--><link rel="stylesheet" href="css/reservation_lists.css">
<script src="scripts/reservation_list.js" defer></script>
<!--#include file="include/header.inc"-->
<!--#include file="include/menu.inc"-->
<section class="panel list-panel" style="border-top-color: <%'159%>;">
  <div class="list-title" style="font-family: <%'160%>; --fs: <%'161%>;">
    <h1 class="panel-title"><%'162%></h1>
    <p class="muted"><%'163%></p>
  </div>
  <%'search form%><form class="list-search" method="get" action="reservation_view.asp"><%'165%>
    <div class="search-grid" style="background-color: <%'166%>;">
      <label class="search-cell" for="SearchFor" style="background-color: <%'167%>;"><span class="skin-text" style="font-family: <%'168%>; --fs: <%'169%>; color: <%'170%>;"><%'171%></span></label>
      <div class="search-cell" style="background-color: <%'172%>;"><input class="inputBox" type="search" id="SearchFor" name="SearchFor" value="<%'173%>"></div>
      <label class="search-cell" for="SearchWhere" style="background-color: <%'174%>;"><span class="skin-text" style="font-family: <%'175%>; --fs: <%'176%>; color: <%'177%>;"><%'178%></span></label>
      <div class="search-cell" style="background-color: <%'179%>;"><input type="hidden" name="QueueNrBarIsSet" value="<%'180%>">
        <select class="inputBox" id="SearchWhere" name="SearchWhere">
          <option value="All"<%'181%> selected<%'option close%>><%'183%></option>
          <option value="Reservation_Name"<%'184%> selected<%'option close%>><%'186%></option>
          <option value="Date_Start"<%'187%> selected<%'option close%>><%'189%></option>
          <option value="Date_End"<%'190%> selected<%'option close%>><%'192%></option>
          <option value="Sign"<%'193%> selected<%'option close%>><%'195%></option>
          <option value="Event"<%'196%> selected<%'option close%>><%'198%></option>
          <option value="QueueNr"<%'199%> selected<%'option close%>><%'201%></option>
        </select>
      </div>
      <div class="search-cell search-go" style="background-color: <%'202%>;"><button class="inputSubmit" type="submit" aria-label="&#128269;"><svg viewBox="0 0 24 24" aria-hidden="true"><circle cx="10.5" cy="10.5" r="6.5"/><path d="M15.5 15.5l5 5"/></svg></button></div>
    </div>
  </form>
  <%'list head%><div class="table-scroll">
  <table class="list-table row-cards">
    <thead><%'204%>
      <tr class="list-head list-head--sort">
        <th class="row-actions"></th>
        <th class="col-person" colspan="10"><a class="sort" href="reservation_view.asp?orderby=Reservation_Name_Up&amp;page=<%'205%>1<%'sort search%>&amp;SearchFor=<%'207%>&amp;SearchWhere=<%'208%>" aria-label="&#9660;">&#9660;</a><span class="skin-text" style="font-family: <%'209%>; --fs: <%'210%>; color: <%'211%>;"><%'212%></span><a class="sort" href="reservation_view.asp?orderby=Reservation_Name_Down&amp;page=<%'213%>1<%'sort search%>&amp;SearchFor=<%'215%>&amp;SearchWhere=<%'216%>" aria-label="&#9650;">&#9650;</a></th>
        <th class="col-date"><a class="sort" href="reservation_view.asp?orderby=Date_Start_Up&amp;page=<%'217%>1<%'sort search%>&amp;SearchFor=<%'219%>&amp;SearchWhere=<%'220%>" aria-label="&#9660;">&#9660;</a><span class="skin-text" style="font-family: <%'221%>; --fs: <%'222%>; color: <%'223%>;"><%'224%></span><a class="sort" href="reservation_view.asp?orderby=Date_Start_Down&amp;page=<%'225%>1<%'sort search%>&amp;SearchFor=<%'227%>&amp;SearchWhere=<%'228%>" aria-label="&#9650;">&#9650;</a></th>
        <th class="col-date"><a class="sort" href="reservation_view.asp?orderby=Date_End_Up&amp;page=<%'229%>1<%'sort search%>&amp;SearchFor=<%'231%>&amp;SearchWhere=<%'232%>" aria-label="&#9660;">&#9660;</a><span class="skin-text" style="font-family: <%'233%>; --fs: <%'234%>; color: <%'235%>;"><%'236%></span><a class="sort" href="reservation_view.asp?orderby=Date_End_Down&amp;page=<%'237%>1<%'sort search%>&amp;SearchFor=<%'239%>&amp;SearchWhere=<%'240%>" aria-label="&#9650;">&#9650;</a></th>
        <th class="col-item"><a class="sort" href="reservation_view.asp?orderby=Sign_Up&amp;page=<%'241%>1<%'sort search%>&amp;SearchFor=<%'243%>&amp;SearchWhere=<%'244%>" aria-label="&#9660;">&#9660;</a><span class="skin-text" style="font-family: <%'245%>; --fs: <%'246%>; color: <%'247%>;"><%'248%></span><a class="sort" href="reservation_view.asp?orderby=Sign_Down&amp;page=<%'249%>1<%'sort search%>&amp;SearchFor=<%'251%>&amp;SearchWhere=<%'252%>" aria-label="&#9650;">&#9650;</a></th>
        <th class="col-event"><a class="sort" href="reservation_view.asp?orderby=Event_Up&amp;page=<%'253%>1<%'sort search%>&amp;SearchFor=<%'255%>&amp;SearchWhere=<%'256%>" aria-label="&#9660;">&#9660;</a><span class="skin-text" style="font-family: <%'257%>; --fs: <%'258%>; color: <%'259%>;"><%'260%></span><a class="sort" href="reservation_view.asp?orderby=Event_Down&amp;page=<%'261%>1<%'sort search%>&amp;SearchFor=<%'263%>&amp;SearchWhere=<%'264%>" aria-label="&#9650;">&#9650;</a></th>
      </tr><%'queue labels%>
      <tr class="list-head list-head--queue">
        <th class="row-actions"></th>
        <th class="col-person" colspan="11"><span class="skin-text" style="font-family: <%'266%>; --fs: <%'267%>; color: <%'268%>;"><%'269%></span></th>
        <th class="col-date"><span class="skin-text" style="font-family: <%'270%>; --fs: <%'271%>; color: <%'272%>;"><%'273%></span></th>
        <th class="col-date"><span class="skin-text" style="font-family: <%'274%>; --fs: <%'275%>; color: <%'276%>;"><%'277%></span></th>
        <th class="col-item"><span class="skin-text" style="font-family: <%'278%>; --fs: <%'279%>; color: <%'280%>;"><%'281%></span></th>
        <th class="col-event"><span class="skin-text" style="font-family: <%'282%>; --fs: <%'283%>; color: <%'284%>;"><%'285%></span></th>
      </tr><%'286%>
      <tr class="queue-bar">
        <td class="row-actions"></td>
        <td class="qb-label" colspan="2" style="background-color: <%'287%>;"><span style="font-family: <%'288%>; font-size: calc(0.625rem + 0.125rem * <%'289%>); color: <%'290%>;"><%'291%></span></td>
        <td class="qb-pos" style="background-color: <%'292%>;"><%'293%><span class="qb-fill" style="font-family: <%'294%>; color: <%'295%>;">2</span><%'bar cell end%></td>
        <td class="qb-pos" style="background-color: <%'297%>;"><%'298%><span class="qb-fill" style="font-family: <%'299%>; color: <%'300%>;">3</span><%'bar cell end%></td>
        <td class="qb-pos" style="background-color: <%'302%>;"><%'303%><span class="qb-fill" style="font-family: <%'304%>; color: <%'305%>;">4</span><%'bar cell end%></td>
        <td class="qb-pos" style="background-color: <%'307%>;"><%'308%><span class="qb-fill" style="font-family: <%'309%>; color: <%'310%>;">5</span><%'bar cell end%></td>
        <td class="qb-pos" style="background-color: <%'312%>;"><%'313%><span class="qb-fill" style="font-family: <%'314%>; color: <%'315%>;">6</span><%'bar cell end%></td>
        <td class="qb-pos" style="background-color: <%'317%>;"><%'318%><span class="qb-fill" style="font-family: <%'319%>; color: <%'320%>;">7</span><%'bar cell end%></td>
        <td class="qb-pos" style="background-color: <%'322%>;"><%'323%><span class="qb-fill" style="font-family: <%'324%>; color: <%'325%>;">8</span><%'bar cell end%></td>
        <td class="qb-pos" style="background-color: <%'327%>;"><%'328%><span class="qb-fill" style="font-family: <%'329%>; color: <%'330%>;">9</span><%'bar cell end%></td>
        <td class="qb-pos" style="background-color: <%'332%>;"><%'333%><span class="qb-fill" style="font-family: <%'334%>; color: <%'335%>;">10</span><%'bar cell end%></td>
        <td class="qb-end" colspan="4" style="background-color: <%'337%>;"></td>
      </tr><%'table body%>
    </thead>
    <tbody><%'list row%>
      <tr class="list-row">
        <td class="row-actions"><%'edit link%><a class="row-action" href="reservation_edit.asp?type=1&amp;ID=<%'341%>&amp;orderby=<%'342%>&amp;page=<%'343%>&amp;SearchFor=<%'344%>&amp;SearchWhere=<%'345%>"><span class="skin-text" style="font-family: <%'346%>; --fs: <%'347%>;"><%'348%></span></a><%'delete link%><a class="row-action row-action--delete" href="reservation_delete_reply.asp?type=1&amp;ID=<%'350%>&amp;orderby=<%'351%>&amp;intPage=<%'352%>&amp;SearchFor=<%'353%>&amp;SearchWhere=<%'354%>&amp;RecurrRefId=<%'355%>" data-confirm-delete><span class="skin-text" style="font-family: <%'356%>; --fs: <%'357%>;"><%'358%></span></a><%'actions end%></td><%'360%><%'queue cells%>
        <td class="qpos qpos--lead" style="background-color: <%'362%>;"></td><%'queue position%>
        <td class="qpos qpos--name"><span class="skin-text" style="font-family: <%'364%>; --fs: <%'365%>; color: <%'366%>;"><%'367%></span></td><%'queue pad%>
        <td class="qpos" style="background-color: <%'369%>;"></td><%'queue position%>
        <td class="qpos qpos--name"><span class="skin-text" style="font-family: <%'371%>; --fs: <%'372%>; color: <%'373%>;"><%'374%></span></td><%'queue pad%>
        <td class="qpos" style="background-color: <%'376%>;"></td><%'queue position%>
        <td class="qpos qpos--name"><span class="skin-text" style="font-family: <%'378%>; --fs: <%'379%>; color: <%'380%>;"><%'381%></span></td><%'queue pad%>
        <td class="qpos" style="background-color: <%'383%>;"></td><%'queue position%>
        <td class="qpos qpos--name"><span class="skin-text" style="font-family: <%'385%>; --fs: <%'386%>; color: <%'387%>;"><%'388%></span></td><%'queue pad%>
        <td class="qpos" style="background-color: <%'390%>;"></td><%'queue position%>
        <td class="qpos qpos--name"><span class="skin-text" style="font-family: <%'392%>; --fs: <%'393%>; color: <%'394%>;"><%'395%></span></td><%'queue pad%>
        <td class="qpos" style="background-color: <%'397%>;"></td><%'queue position%>
        <td class="qpos qpos--name"><span class="skin-text" style="font-family: <%'399%>; --fs: <%'400%>; color: <%'401%>;"><%'402%></span></td><%'queue pad%>
        <td class="qpos" style="background-color: <%'404%>;"></td><%'queue position%>
        <td class="qpos qpos--name"><span class="skin-text" style="font-family: <%'406%>; --fs: <%'407%>; color: <%'408%>;"><%'409%></span></td><%'queue pad%>
        <td class="qpos" style="background-color: <%'411%>;"></td><%'queue position%>
        <td class="qpos qpos--name"><span class="skin-text" style="font-family: <%'413%>; --fs: <%'414%>; color: <%'415%>;"><%'416%></span></td><%'queue pad%>
        <td class="qpos" style="background-color: <%'418%>;"></td><%'queue position%>
        <td class="qpos qpos--name"><span class="skin-text" style="font-family: <%'420%>; --fs: <%'421%>; color: <%'422%>;"><%'423%></span></td><%'queue pad%>
        <td class="qpos" style="background-color: <%'425%>;"></td><%'queue position%>
        <td class="qpos qpos--name"><span class="skin-text" style="font-family: <%'427%>; --fs: <%'428%>; color: <%'429%>;"><%'430%></span></td><%'last queue pad%>
        <td class="qpos"></td><%'name cell%>
        <td class="name-cell" style="background-color: <%'433%>;"><span class="skin-text" style="font-family: <%'434%>; --fs: <%'435%>; color: <%'436%>;"><%'437%></span></td>
        <td class="pad" style="background-color: <%'438%>;"></td>
        <td class="pad" style="background-color: <%'439%>;"></td>
        <td class="pad" style="background-color: <%'440%>;"></td>
        <td class="pad" style="background-color: <%'441%>;"></td>
        <td class="pad" style="background-color: <%'442%>;"></td>
        <td class="pad" style="background-color: <%'443%>;"></td>
        <td class="pad" style="background-color: <%'444%>;"></td>
        <td class="pad" style="background-color: <%'445%>;"></td>
        <td class="pad" style="background-color: <%'446%>;"></td><%'start date%>
        <td class="col-date" style="background-color: <%'448%>;"><span class="skin-text" style="font-family: <%'449%>; --fs: <%'450%>;"><%'451%> <span class="time"><%'end date%></span></span></td>
        <td class="col-date" style="background-color: <%'453%>;"><span class="skin-text" style="font-family: <%'454%>; --fs: <%'455%>;"><%'456%> <span class="time"><%'item cell%></span></span></td>
        <td class="col-item" style="background-color: <%'458%>;"><span class="skin-text" style="font-family: <%'459%>; --fs: <%'460%>;"><%'event cell%></span></td>
        <td class="col-event" style="background-color: <%'462%>;"><span class="skin-text" style="font-family: <%'463%>; --fs: <%'464%>;"><%'row end%></span></td>
      </tr><%'list foot%>
    </tbody>
  </table>
  </div>
  <nav class="list-nav"><%'previous link%>
    <a class="button-link" href="reservation_view.asp?orderby=<%'468%>&amp;page=<%'469%>&amp;SearchFor=<%'470%>&amp;SearchWhere=<%'471%>" rel="prev"><span class="skin-text" style="font-family: <%'472%>; --fs: <%'473%>;">&#8592; <%'474%></span></a><%'after previous%><%'next link%>
    <a class="button-link" href="reservation_view.asp?orderby=<%'477%>&amp;page=<%'478%>&amp;SearchFor=<%'479%>&amp;SearchWhere=<%'480%>" rel="next"><span class="skin-text" style="font-family: <%'481%>; --fs: <%'482%>;"><%'483%> &#8594;</span></a><%'after next%>
  </nav><%'485%><%'nothing visible%>
  <p class="list-empty"><span class="skin-text" style="font-family: <%'487%>; --fs: <%'488%>;"><%'489%></span></p><%'nothing found%>
  <p class="list-empty"><span class="skin-text" style="font-family: <%'491%>; --fs: <%'492%>;"><%'493%></span></p><%'after the list%>
<%'495%><%'496%><%'497%><%'498%><%'499%><%'500%><%'501%><%'502%><%'503%><%'504%><%'505%><%'506%><%'507%><%'508%><%'509%><%'510%><%'511%><%'512%><%'513%><%'514%><%'515%><%'516%><%'517%><%'518%><%'519%><%'520%><%'521%><%'522%>
</section>
<!--#include file="include/footer.inc"-->